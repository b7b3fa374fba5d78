// A second session on the same database file for a statement read on
// another thread (the connection is opened single-threaded, so each thread
// needs its own). It starts as this session stands: user, current company,
// date format, enabled role, clock offset and the rows the host wrote into
// the session table.
#include "db/DbError.h"
#include "db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace est30::db::sqlite {

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw DbError(oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The file this session has open is no longer the one of its name (it was
// deleted, or another database renamed over it): a session opened by the
// name would read another database.
bool fileMoved(sqlite3* db)
{
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0;
}

}  // namespace

std::shared_ptr<Connection> SqliteConnection::openSibling()
{
    // Changes not yet committed here would be invisible there.
    if (!db_ || !sqlite3_get_autocommit(db_) || fileMoved(db_))
        return nullptr;
    ConnectOptions options;
    options.user = state_.user;
    options.busyTimeoutMs = busyTimeoutMs_;
    auto sibling = std::make_shared<SqliteConnection>(path_, options);
    // Replaced while the other one opened: it may have the new file.
    if (fileMoved(db_))
        return nullptr;
    sibling->state_ = state_;

    Statement read(db_, "SELECT NAME, C_VALUE, N_VALUE FROM temp.KRELO__KRELO_SESSION");
    Statement write(sibling->db_, "INSERT INTO temp.KRELO__KRELO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?, ?, ?)");
    int rc;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
        if (sqlite3_step(write.get()) != SQLITE_DONE)
            throw DbError(oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(sibling->db_))));
        sqlite3_reset(write.get());
    }
    if (rc != SQLITE_DONE)
        throw DbError(oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(db_))));
    return sibling;
}

}  // namespace est30::db::sqlite
