#include "db/odbc/OdbcConnection.h"

#include "db/odbc/ConnectionString.h"
#include "db/SecretText.h"
#include "db/odbc/OdbcCursor.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcParameters.h"

#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

namespace est30::db::odbc {

namespace {

// One environment for the process; the driver manager keeps its drivers loaded through it.
SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV h = nullptr;
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw DbError(QStringLiteral("The ODBC driver manager (unixODBC) could not be started"));
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), 0);
        return h;
    }();
    return env;
}

std::vector<SQLWCHAR> wide(const QString& s)
{
    std::vector<SQLWCHAR> w(static_cast<size_t>(s.size()) + 1, 0);
    std::copy(s.utf16(), s.utf16() + s.size(), w.begin());
    return w;
}

// Clearer words for the driver manager's "not found" states.
[[noreturn]] void throwConnectFailure(SQLHDBC dbc, const QString& connectionString, const QString& password)
{
    const QList<Diagnostic> diags = readDiagnostics(SQL_HANDLE_DBC, dbc);
    const QString source = dataSourceName(connectionString);
    const QString state = diags.isEmpty() ? QString() : diags.first().state;
    QString server;
    for (const Diagnostic& d : diags)
        server += (server.isEmpty() ? QString() : QStringLiteral("\n")) + d.message;
    QString text;
    if (state == QLatin1String("IM002"))
        text = QStringLiteral("ODBC data source or driver '%1' not found: register the driver in odbcinst.ini and the DSN in odbc.ini (%2)")
                   .arg(source, server);
    else if (state == QLatin1String("IM003") || server.contains(QLatin1String("Can't open lib")))
        text = QStringLiteral("The ODBC driver of '%1' could not be loaded: check the library path in odbcinst.ini (%2)")
                   .arg(source, server);
    else
        text = QStringLiteral("Cannot connect to ODBC data source '%1': %2").arg(source, server.isEmpty() ? QStringLiteral("no reason given") : server);
    // The string's own password too: a driver may echo it, or a DSN it names.
    text = withoutSecret(withoutPasswords(text), password);
    for (const QString& own : passwordsIn(connectionString))
        text = withoutSecret(text, own);
    throw DbError(text, diags.isEmpty() ? 0 : diags.first().native);
}

}  // namespace

OdbcConnection::OdbcConnection(SQLHDBC dbc, bool owned) : dbc_(dbc), owned_(owned) {}

std::shared_ptr<OdbcConnection> OdbcConnection::open(const QString& connectionString, const ConnectOptions& options)
{
    if (connectionString.trimmed().isEmpty())
        throw DbError(QStringLiteral("An ODBC connection needs a connection string (odbc:DSN=... or odbc:DRIVER=...)"));
    SQLHDBC dbc = nullptr;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        throwDiagnostics(SQL_HANDLE_ENV, environment(), QStringLiteral("Cannot allocate an ODBC connection"));
    std::vector<SQLWCHAR> full = wide(withCredentials(connectionString, options));
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, full.data(), SQL_NTS, out, 1024, &outLength, SQL_DRIVER_NOPROMPT);
    std::fill(full.begin(), full.end(), 0);  // the password does not linger in memory we free
    std::fill(std::begin(out), std::end(out), 0);
    if (!succeeded(rc)) {
        try {
            throwConnectFailure(dbc, connectionString, options.password);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    return std::shared_ptr<OdbcConnection>(new OdbcConnection(dbc, true));
}

std::shared_ptr<OdbcConnection> OdbcConnection::adopt(SQLHDBC hdbc)
{
    if (!hdbc)
        throw DbError(QStringLiteral("No ODBC connection handle to adopt"));
    SQLUINTEGER dead = SQL_CD_TRUE;
    const SQLRETURN rc = SQLGetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    if (succeeded(rc) && dead == SQL_CD_TRUE)
        throw DbError(QStringLiteral("The ODBC connection handle passed to the module is not connected"));
    return std::shared_ptr<OdbcConnection>(new OdbcConnection(hdbc, false));
}

OdbcConnection::~OdbcConnection()
{
    close();
}

void OdbcConnection::close()
{
    std::unordered_set<SQLHSTMT> statements;
    SQLHDBC dbc = nullptr;
    {
        std::unique_lock lock(mutex_);
        dbc = dbc_.exchange(nullptr);
        if (!dbc)
            return;
        // A statement running on another thread: freed under the driver it
        // would crash, and the driver would keep this thread waiting until it
        // ends. It is cancelled, and fails as not connected.
        if (!running_.empty()) {
            cancelRunning();
            idle_.wait(lock, [this] { return running_.empty(); });
        }
        statements.swap(statements_);
    }
    for (SQLHSTMT s : statements)
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    if (owned_) {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
}

void OdbcConnection::interrupt()
{
    const std::lock_guard lock(mutex_);
    cancelRunning();
}

void OdbcConnection::cancelRunning()
{
    // A statement execute() has already let go of is freed, or about to be.
    for (SQLHSTMT s : running_)
        if (statements_.count(s))
            SQLCancel(s);
}

bool OdbcConnection::holdsStatement(SQLHSTMT stmt) const
{
    const std::lock_guard lock(mutex_);
    return statements_.count(stmt) != 0;
}

void OdbcConnection::setAutoCommit(bool on)
{
    // The transaction words themselves (COMMIT, ROLLBACK, SAVEPOINT) go to
    // the server as statements; this only stops the driver committing each one.
    const SQLHDBC dbc = dbc_.load();
    if (!dbc)
        throw DbError::notConnected();
    const auto value = static_cast<uintptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
    check(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER), SQL_HANDLE_DBC, dbc,
          QStringLiteral("The ODBC driver cannot switch auto-commit"));
}

void OdbcConnection::releaseStatement(SQLHSTMT stmt)
{
    {
        const std::lock_guard lock(mutex_);
        if (!statements_.erase(stmt))
            return;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

std::unique_ptr<Cursor> OdbcConnection::execute(const BoundStatement& bound)
{
    SQLHSTMT stmt = nullptr;
    {
        const std::lock_guard lock(mutex_);
        const SQLHDBC dbc = dbc_.load();
        if (!dbc)
            throw DbError::notConnected();
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, QStringLiteral("Cannot allocate an ODBC statement"));
        statements_.insert(stmt);
        running_.insert(stmt);
    }
    // Until its first rows are read: close() waits for this.
    struct Ran {
        OdbcConnection* self;
        SQLHSTMT stmt;
        ~Ran()
        {
            {
                const std::lock_guard lock(self->mutex_);
                self->running_.erase(stmt);
            }
            self->idle_.notify_all();
        }
    } ran{this, stmt};
    // The text goes to the server as written: no ODBC escape rewriting.
    SQLSetStmtAttr(stmt, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_NOSCAN_ON)), 0);
    try {
        OdbcParameters params(bound.values);
        params.bind(stmt);
        std::vector<SQLWCHAR> sql = wide(bound.sql);
        const SQLRETURN rc = SQLExecDirectW(stmt, sql.data(), SQL_NTS);
        if (!dbc_.load())
            throw DbError::notConnected();
        if (rc != SQL_NO_DATA)
            check(rc, SQL_HANDLE_STMT, stmt, QStringLiteral("The statement failed"));
        // The driver has read the parameters; the cursor must not see them again.
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLSMALLINT columns = 0;
        if (rc != SQL_NO_DATA)
            check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt, QStringLiteral("Cannot read the result"));
        if (columns > 0)
            return std::make_unique<OdbcCursor>(shared_from_this(), stmt);
        SQLLEN changed = 0;
        if (rc == SQL_NO_DATA || !succeeded(SQLRowCount(stmt, &changed)) || changed < 0)
            changed = 0;
        releaseStatement(stmt);
        return std::make_unique<OdbcDoneCursor>(static_cast<int64_t>(changed));
    } catch (...) {
        releaseStatement(stmt);
        // Closed meanwhile: whatever the driver made of the cancel, the
        // connection is gone (not a cancel the user asked for).
        if (!dbc_.load())
            throw DbError::notConnected();
        throw;
    }
}

}  // namespace est30::db::odbc
