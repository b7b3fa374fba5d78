#pragma once
// A database session over ODBC: either opened from a connection string, or
// built around a connection handle the host opened and keeps (adopted).
#include "db/Driver.h"
#include "db/Session.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sql.h>
#include <unordered_set>

namespace est30::db::odbc {

class OdbcConnection : public Connection, public std::enable_shared_from_this<OdbcConnection> {
public:
    // Connects with the string plus UID/PWD from the options. Throws DbError
    // naming the data source, never the password.
    static std::shared_ptr<OdbcConnection> open(const QString& connectionString, const ConnectOptions& options);
    // Uses a connected handle of the host's; closing only frees the module's
    // statements, the host's connection stays open.
    static std::shared_ptr<OdbcConnection> adopt(SQLHDBC hdbc);

    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    std::unique_ptr<Cursor> execute(const BoundStatement& stmt) override;
    bool isOpen() const override { return dbc_.load() != nullptr; }
    void close() override;
    void interrupt() override;
    void setAutoCommit(bool on) override;

    SQLHDBC handle() const { return dbc_.load(); }
    bool adopted() const { return !owned_; }

    // Statements of open cursors: a closed connection frees them, so a cursor
    // asks before it touches its handle.
    bool holdsStatement(SQLHSTMT stmt) const;
    void releaseStatement(SQLHSTMT stmt);

private:
    OdbcConnection(SQLHDBC dbc, bool owned);
    // Cancels every statement still running; the caller holds mutex_.
    void cancelRunning();

    std::atomic<SQLHDBC> dbc_{nullptr};
    bool owned_ = true;
    // A statement may run on another thread (the report's progress box keeps
    // the windows going meanwhile) while this one closes the connection or
    // interrupts: the lock keeps the handles from being freed under the
    // driver, and close() cancels what runs and waits for it.
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_set<SQLHSTMT> statements_;
    // Of execute(), up to their first rows: the host may run a statement of
    // its own on the connection while the report's runs on another thread.
    std::unordered_set<SQLHSTMT> running_;
};

}  // namespace est30::db::odbc
