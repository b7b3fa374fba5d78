#pragma once
// The embedded driver: one SQLite connection is one database session.
#include "db/Driver.h"
#include "db/Session.h"
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/SessionState.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace est30::db::sqlite {

// The engine counts every allocation under one process-wide mutex, which
// the sessions reading on other threads (the statement, the lots'
// histories) take turns at. A program of our own turns the counts off
// before its first session; the module never does, since in a host the
// setting is the host's, whose own use of the engine may rely on them
// (heap limits, memory status). Refused once the engine has started.
void disableAllocationCounts();

// What the cursors of one prepared SELECT learn and hand on to its next
// run (the history statement runs once per lot): the columns as the
// statement declares them, with the engine's texts they were made from,
// and the texts last read in each column, which the rows that hold them
// again share instead of decoding and allocating them anew.
struct StatementMemo {
    struct Text {
        QByteArray utf8;
        QString text;
    };
    static constexpr size_t kTextsPerColumn = 16;  // by a hash of the bytes

    std::vector<ColumnInfo> declared;
    std::vector<const char*> madeFrom;  // per column: its name's and its declared type's text
    std::vector<Text> texts;            // kTextsPerColumn per column

    // The text of `bytes` UTF-8 bytes at p read in `column`.
    QString text(size_t column, const char* p, int bytes);
};

class SqliteConnection : public Connection, public std::enable_shared_from_this<SqliteConnection> {
public:
    // Opens an existing database file; refuses a missing file, a file that is
    // not a database and a database without the KRELO schemas.
    SqliteConnection(const QString& path, const ConnectOptions& options);
    ~SqliteConnection() override;

    std::unique_ptr<Cursor> execute(const BoundStatement& stmt) override;
    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    void interrupt() override;
    QString databaseFile() const override { return path_; }
    void setAutoCommit(bool on) override;
    void holdReads(bool on) override;
    std::shared_ptr<Connection> openSibling() override;  // SqliteSibling.cpp
    void setCacheKiB(int kib) override;

    SessionState& state() { return state_; }
    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    bool setProgressHandler(std::function<bool()> handler) override;

    // Prepared statements are kept for reuse (the history query runs once per lot).
    sqlite3_stmt* acquire(const QString& sql, std::shared_ptr<StatementMemo>* memo = nullptr);
    void release(const QString& sql, sqlite3_stmt* stmt, std::shared_ptr<StatementMemo> memo = {});

private:
    void runBlock(const Translation& t, const BoundStatement& stmt);
    void runTransaction(const Translation& t);
    // Without auto-commit, the first change opens the transaction, as in Oracle.
    void beginIfNeeded();
    void exec(const char* sql);

    QString path_;
    sqlite3* db_ = nullptr;
    SessionState state_;
    std::unique_ptr<OracleTranslator> translator_;
    struct Idle {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<StatementMemo> memo;
    };
    QHash<QString, Idle> idle_;
    // The statement let go last, kept apart: the next one asked for is
    // most often the same (a statement run once per row of another), and
    // comparing its text costs less than hashing it twice.
    Idle lastIdle_;
    QString lastIdleSql_;
    std::function<bool()> progress_;
    bool autoCommit_ = true;
    bool readsHeld_ = false;  // a read transaction of holdReads() is open
    int busyTimeoutMs_ = 5000;
};

// Binds the values of a statement to ?N placeholders; an empty text is null.
void bindValues(sqlite3_stmt* stmt, const std::vector<Value>& values);
// The module's error text for an SQLite failure (Oracle-style where known).
QString oracleStyleMessage(const QString& sqliteMessage);

}  // namespace est30::db::sqlite
