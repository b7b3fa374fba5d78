#pragma once
// A statement on a named connection: SQL as a list of lines, parameters parsed
// from the text and bound by name, and a result read row by row.
#include "db/Driver.h"
#include "db/SqlParams.h"
#include "db/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace est30::db {

class Database;
class DetailPrefetch;
class PrefetchCursor;
class Query;

struct Param {
    QString name;
    FieldType type = FieldType::Unknown;  // as bound
    Value value;
    bool bound = false;
};

// One column of the current row.
class Field {
public:
    Field(const Query* q, int index) : q_(q), index_(index) {}
    QString FieldName() const;
    QString DisplayName() const;
    FieldType DataType() const;
    int Index() const { return index_; }
    Value value() const;
    bool IsNull() const;
    QString AsString() const;
    int32_t AsInteger() const;
    double AsFloat() const;
    double AsDateTime() const;  // Julian day
    QDateTime AsQDateTime() const;
    QByteArray AsBlob() const;

private:
    const Query* q_;
    int index_;
};

class Query {
public:
    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    explicit Query(Database* database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // --- statement text
    const QStringList& SQL() const { return lines_; }
    // Replacing the text closes the query and rebuilds the parameter list;
    // parameters that still exist keep their values.
    void setSQL(const QStringList& lines);
    void setText(const QString& text);   // split at line breaks
    void addLine(const QString& line);
    void clearSQL();
    // The lines joined, each followed by CR LF, as they go to the server.
    QString text() const;

    // --- parameters
    int ParamCount() const { return static_cast<int>(params_.size()); }
    const Param& paramAt(int i) const { return params_.at(static_cast<size_t>(i)); }
    bool hasParam(const QString& name) const;
    const Param& ParamByName(const QString& name) const;
    void bindDate(const QString& name, const QDate& d);
    void bindDateTime(const QString& name, double julianDay);
    void bindFloat(const QString& name, double v);
    void bindInteger(const QString& name, int32_t v);
    void bindText(const QString& name, const QString& v);
    void bindNull(const QString& name, FieldType type = FieldType::Unknown);
    void bindValue(const QString& name, FieldType type, const Value& v);
    // Every parameter with its value, to carry them over a text change.
    std::vector<Param> params() const { return params_; }
    void restoreParams(const std::vector<Param>& saved);

    // --- running
    // Asks the running statement to stop; it then fails with the cancel
    // error. Safe from another thread while Open() runs.
    void interrupt();
    // Called now and then while this query's statements run, where the
    // driver can call back; false cancels. False when it cannot.
    bool setProgressHandler(std::function<bool()> handler);

    void Open();
    void ExecSQL();
    void Close();
    bool Active() const { return active_; }
    int64_t RowsAffected() const { return rowsAffected_; }
    // Changes with every Open(): what was learnt of the columns (a field's
    // position by name) holds while it stays the same.
    uint64_t openSerial() const { return openSerial_; }

    // Reads forward only and keeps just the current row (reports over a
    // million rows); First() then runs the statement again.
    void setUnidirectional(bool on) { unidirectional_ = on; }
    bool unidirectional() const { return unidirectional_; }

    // A forward-only query read to its end (a report to a file): Open()
    // runs the statement on a thread of its own, over another session of
    // the same database, and the rows come from there a few hundred ahead.
    // Same rows, same failures at the same row; progress and interrupt()
    // reach it. Where the driver cannot open another session (ODBC, or
    // changes not yet committed here) the statement runs here as before.
    // Not for a query left open while the program goes on writing: the
    // other session keeps reading the database.
    void setPrefetch(bool on) { prefetch_ = on; }
    bool prefetch() const { return prefetch_; }
    // The page cache of the session that reads ahead, in KiB (0: the
    // driver's default), for a statement that needs less than a whole
    // scan's worth.
    void setPrefetchCacheKiB(int kib) { prefetchCacheKiB_ = kib; }
    int prefetchCacheKiB() const { return prefetchCacheKiB_; }
    // The open statement is read on another thread.
    bool prefetching() const;

    // While this query is read ahead (prefetching()), runs `detail`'s
    // statement for its current row and every later one, with the
    // parameter keyParam bound to toKey(the row's keyField), on a thread
    // and a session of their own, a few hundred rows ahead. detail.Open()
    // takes such a result when its statement and values are the same; any
    // other statement runs as before. detail's other parameters keep the
    // values they have now. False when nothing is prefetched.
    bool feedDetail(Query& detail, const QString& keyField, const QString& keyParam,
                    std::function<Value(const Value&)> toKey = {});
    // Ends what feedDetail() started for this query.
    void stopDetailPrefetch();

    // --- navigation
    bool IsEmpty() const;
    bool Eof() const { return eof_; }
    void First();
    void Next();
    int RecordNo() const { return pos_; }  // 0-based
    int RecordCount();
    // Random access for grids (buffered mode): fetches up to the row.
    bool fetchTo(int row);
    bool allFetched() const { return exhausted_; }
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    const Value& valueAt(int row, int col) const;
    void setValueAt(int row, int col, const Value& v);  // local copy only
    void moveTo(int row);

    // --- fields
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    Field Fields(int i) const;
    Field FieldByName(const QString& name) const;
    bool hasField(const QString& name) const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    const ColumnInfo& column(int i) const { return columns_.at(static_cast<size_t>(i)); }
    const Value& current(int i) const;

    // The component the query runs on, found by name when not given; the
    // query is attached to it from then on, so the component's end reaches
    // it (databaseGone) and a later use looks the name up again.
    Database* database() const;
    void databaseGone(Database* db);

private:
    void reparse();
    Param& param(const QString& name);
    BoundStatement boundStatement() const;
    void execute(bool forRows);
    bool fetchOne();

    QString dbName_;
    mutable Database* db_ = nullptr;
    QStringList lines_;
    ParsedSql parsed_;
    std::vector<Param> params_;

    std::unique_ptr<Cursor> cursor_;
    std::exception_ptr failure_;  // of the reading, until it is closed
    std::vector<ColumnInfo> columns_;
    std::vector<std::vector<Value>> rows_;  // buffered rows, or the current row alone
    int pos_ = 0;
    int base_ = 0;                          // row number of rows_[0] (unidirectional)
    bool active_ = false;
    bool eof_ = true;
    bool exhausted_ = true;
    bool unidirectional_ = false;
    bool prefetch_ = false;
    int prefetchCacheKiB_ = 0;
    int64_t rowsAffected_ = 0;
    uint64_t openSerial_ = 0;
    std::function<bool()> progress_;
    PrefetchCursor* prefetchCursor_ = nullptr;  // cursor_, when it is one
    // Reached by interrupt() from other threads.
    mutable std::mutex sideMutex_;
    std::shared_ptr<Connection> side_;
    std::shared_ptr<DetailPrefetch> detailPrefetch_;
};

}  // namespace est30::db
