#pragma once
// The seam between the data-access layer and a database engine. A Connection
// is one database session; a Cursor is one running statement.
#include "db/DbError.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace est30::db {

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
};

// A statement as the layer hands it to a driver: the SQL text with every
// parameter written as '?', and the values in the order of the '?'s.
struct BoundStatement {
    QString sql;
    std::vector<Value> values;
};

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int columnCount() const = 0;
    virtual const ColumnInfo& column(int i) const = 0;
    // Moves to the next row; false at the end. Throws DbError.
    virtual bool next() = 0;
    virtual Value value(int i) const = 0;
    // The current row's values into row (resized to the column count); a
    // driver that holds the row already may move it out. Reusing row's
    // storage row after row saves an allocation per row.
    virtual void takeRow(std::vector<Value>& row)
    {
        row.resize(static_cast<size_t>(columnCount()));
        for (int i = 0; i < columnCount(); ++i)
            row[static_cast<size_t>(i)] = value(i);
    }
    // Rows changed by DML; 0 for queries.
    virtual int64_t rowsAffected() const { return 0; }
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement (or anonymous block). Throws DbError.
    virtual std::unique_ptr<Cursor> execute(const BoundStatement& stmt) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Makes the running statement fail with the cancel error; may be called
    // from another thread, or from the progress handler. Optional.
    virtual void interrupt() {}
    // Calls handler now and then while a statement runs (on the thread that
    // runs it); false cancels the statement. An empty handler removes it.
    // False when the driver cannot call back.
    virtual bool setProgressHandler(std::function<bool()> handler) { return !handler; }
    // The local file the database lives in, if any: nothing the module
    // writes for the user may replace it.
    virtual QString databaseFile() const { return {}; }
    // On (the default, as ODBC and the original engine have it): each
    // statement is kept as soon as it succeeds. Off: Oracle's own session
    // rule, as a script tool wants it; changes stay in a transaction that the
    // statements COMMIT and ROLLBACK (SAVEPOINT, ROLLBACK TO) end, and closing
    // the connection undoes what was not committed. Switching it on commits.
    // Throws DbError when the driver cannot.
    virtual void setAutoCommit(bool on)
    {
        if (!on)
            throw DbError(QStringLiteral("This connection keeps every statement as it runs; it has no transactions to end"));
    }
    // On: the statements this session runs from now on read in one
    // transaction (one snapshot; the embedded engine keeps its shared lock
    // between them), until it is switched off or a change is made. For a
    // session that only reads and runs many short statements in a row: the
    // lock is not taken and dropped for each. Switch it off before waiting,
    // or other sessions' writes wait too. Optional: without it each
    // statement reads on its own, as before.
    virtual void holdReads(bool on) { (void)on; }
    // Another session on the same database, as the same user and with this
    // session's state (current company, date format, role, session rows),
    // for a statement read on another thread. Null when the driver cannot
    // open one (ODBC: the host's own session is the only one), or when this
    // session holds changes another session would not see. Throws DbError.
    virtual std::shared_ptr<Connection> openSibling() { return nullptr; }
    // Bounds the memory the session keeps for the pages it has read (and,
    // in the embedded engine, for the rows a statement sorts before
    // spilling them to a file), in KiB. Only a hint: a driver without such
    // a cache ignores it.
    virtual void setCacheKiB(int kib) { (void)kib; }
};

}  // namespace est30::db
