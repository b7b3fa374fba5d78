// The ODBC connection: server messages, a closed connection, a missing driver
// or data source, the password kept out of every message, an adopted handle.
#include "SqliteOdbcFixture.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/odbc/OdbcDriver.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <sql.h>
#include <sqlext.h>

using namespace est30::db;
using namespace est30::db::odbc;
using namespace est30::db::odbc::testing;

namespace {

// Runs f and returns the message of the DbError it throws, or the "<no error>" marker if it
// returns normally. Any other exception passes through to the test. It also checks that what()
// carries the same text as message().
QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), e.message());
        return e.message();
    }
    return QStringLiteral("<no error>");
}

TEST_F(SqliteOdbcFixture, StatementErrorsCarryTheServersMessage)
{
    // The row is written straight into the file, so the third case's insert of id 1 breaks the
    // primary key.
    execDirect("INSERT INTO kinds (id) VALUES (1)");
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM no_such_table", "no such table: no_such_table"},
        {"SELEC 1", "syntax error"},
        {"INSERT INTO kinds (id) VALUES (1)", "UNIQUE constraint failed"},
        {"SELECT missing_column FROM many", "no such column: missing_column"},
    };
    // Each failure goes through a Query, the path an application uses. The message must hold the
    // server's text, with no driver-manager tag and no password.
    for (const auto& [sql, fragment] : cases) {
        const QString message = failureOf([&] {
            Query q(db_.get());
            q.setText(QString::fromUtf8(sql));
            q.Open();
        });
        EXPECT_TRUE(message.contains(QLatin1String(fragment))) << sql << " -> " << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("[unixODBC]"))) << message.toStdString();
        EXPECT_FALSE(message.contains(kPassword)) << message.toStdString();
    }
    // The connection is still good after the failures.
    Query q(db_.get());
    q.setText(QStringLiteral("SELECT count(*) FROM kinds"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(SqliteOdbcFixture, AClosedConnectionRefusesWorkAndItsOpenCursor)
{
    // A cursor stays open across the close, so the test can check what happens to a statement
    // whose connection is gone.
    auto cursor = conn_->execute({QStringLiteral("SELECT id FROM many ORDER BY id"), {}});
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).asInt64(), 1);
    conn_->close();
    EXPECT_FALSE(conn_->isOpen());
    // After close the default session no longer hands out the connection.
    EXPECT_EQ(Session::defaultSession().liveConnection(conn_.get()), nullptr);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"next row of an open cursor", [&] { cursor->next(); }},
        {"a new statement", [&] { conn_->execute({QStringLiteral("SELECT 1"), {}}); }},
    };
    for (const auto& [what, f] : cases)
        EXPECT_TRUE(failureOf(f).contains(QLatin1String("not connected"))) << what;
    cursor.reset();  // its statement went with the connection; dropping it is harmless
}

// A connect case: a label for the output, the string after the "odbc:" prefix, and a fragment the
// error must contain.
struct ConnectFailure {
    const char* name;
    QString connectionString;
    const char* fragment;
};

TEST_F(SqliteOdbcFixture, AMissingDriverOrDataSourceIsNamedAndThePasswordIsNot)
{
    // The fourth case puts the password in the string as well as in the settings, so both routes
    // into a message are checked. The empty string must fail with a message that mentions the
    // connection string.
    const std::vector<ConnectFailure> cases = {
        {"driver library missing", QStringLiteral("Driver=/nonexistent/libnothing.so;Database=") + file_, "could not be loaded"},
        {"driver name not registered", QStringLiteral("Driver={No Such ODBC Driver};Database=") + file_, "not found"},
        {"data source not defined", QStringLiteral("DSN=EST30_NO_SUCH_DSN"), "EST30_NO_SUCH_DSN"},
        {"password also in the string", QStringLiteral("DSN=EST30_NO_SUCH_DSN;PWD=") + kPassword, "not found"},
        {"empty string", QString(), "connection string"},
    };
    for (const ConnectFailure& c : cases) {
        const QString message = failureOf([&] {
            Session::defaultSession().openConnection(QStringLiteral("odbc:") + c.connectionString,
                                                     {QStringLiteral("scott"), kPassword});
        });
        EXPECT_TRUE(message.contains(QLatin1String(c.fragment))) << c.name << " -> " << message.toStdString();
        EXPECT_FALSE(message.contains(kPassword)) << c.name << " -> " << message.toStdString();
        // "secret" is part of kPassword, so a message that leaks only part of the password fails
        // too.
        EXPECT_FALSE(message.contains(QLatin1String("secret"))) << c.name << " -> " << message.toStdString();
    }
}

// A host's own environment and connection, as the ERP would hold them.
struct HostConnection {
    // Both handles belong to the host; the library code under test only borrows dbc.
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    explicit HostConnection(const QString& connectionString)
    {
        // ODBC needs the version attribute on the environment before a connection handle can be
        // allocated from it.
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        // The UTF-8 copy must outlive the call, because SQLDriverConnect reads the string through
        // s.data().
        QByteArray s = connectionString.toUtf8();
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS, nullptr, 0,
                                            nullptr, SQL_DRIVER_NOPROMPT))) {
            // On a failed connect the handle is freed and dbc set to null. The test's ASSERT_NE
            // then sees the failure, and the destructor does not disconnect a handle that never
            // connected.
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = nullptr;
        }
    }
    ~HostConnection()
    {
        // Disconnect and free only when connected; the environment is always freed last, after its
        // connection.
        if (dbc) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    // Runs a count on the host's side; -1 when the handle no longer works.
    long count(const char* sql) const
    {
        SQLHSTMT stmt = nullptr;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
            return -1;
        SQLINTEGER n = -1;
        SQLLEN ind = 0;
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS))
            && SQL_SUCCEEDED(SQLFetch(stmt)))
            SQLGetData(stmt, 1, SQL_C_SLONG, &n, 0, &ind);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return n;
    }
};

// The handle is adopted inside an inner scope. After the wrapper, its Database and its open cursor
// are all gone, the host's own handle must still work and must see the module's insert.
TEST_F(SqliteOdbcFixture, AnAdoptedHandleStaysOpenForTheHost)
{
    HostConnection host(connectionString());
    ASSERT_NE(host.dbc, nullptr);
    {
        std::shared_ptr<Connection> adopted = adoptOdbcConnection(host.dbc);
        // Adopting registers the connection in the default session like one the library opened
        // itself.
        ASSERT_EQ(Session::defaultSession().liveConnection(adopted.get()), adopted.get());
        Database module(QStringLiteral("Data_Base"));
        module.setHandle(adopted.get());
        Query q(&module);
        q.setText(QStringLiteral("INSERT INTO kinds (id, s) VALUES (:ID, :S)"));
        q.bindInteger("ID", 77);
        q.bindText("S", QStringLiteral("from the module"));
        q.ExecSQL();
        // A cursor left open when the module lets go.
        auto open = adopted->execute({QStringLiteral("SELECT id FROM many"), {}});
        ASSERT_TRUE(open->next());
        // Both the module and the adopted connection are closed while the cursor is still open, so
        // ending the wrapper's life must leave the host's handle open.
        module.Close();
        adopted->close();
        EXPECT_FALSE(adopted->isOpen());
    }
    // 1 proves the module's insert reached the file; 10000 proves the host can still run
    // statements on the handle.
    EXPECT_EQ(host.count("SELECT count(*) FROM kinds WHERE id = 77"), 1);
    EXPECT_EQ(host.count("SELECT count(*) FROM many"), 10000);
}

TEST(OdbcAdoption, ANullHandleIsRefused)
{
    EXPECT_THROW(adoptOdbcConnection(nullptr), DbError);
}

}  // namespace

namespace {

// The worker sets started just before Open, so the main thread's wait ends only once the statement
// is about to be sent.
TEST_F(SqliteOdbcFixture, InterruptFromAnotherThreadStopsALongStatement)
{
    // A count over 200 million generated rows: many seconds if nothing stops it.
    std::atomic<bool> started{false};
    QString failure;
    std::thread worker([&] {
        failure = failureOf([&] {
            Query q(db_.get());
            q.setText(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000000) "
                                     "SELECT count(*) FROM c"));
            started = true;
            q.Open();
        });
    });
    while (!started)
        std::this_thread::yield();
    // The 200 ms pause gives Open time to reach the driver, so the interrupt lands on a statement
    // that is running.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    conn_->interrupt();
    // join comes before failure is read, so the worker's write is complete and visible to this
    // thread.
    worker.join();
    EXPECT_NE(failure, QStringLiteral("<no error>"));
    EXPECT_FALSE(failure.contains(kPassword));
    // Nothing running: a second interrupt is harmless, and the connection goes on.
    conn_->interrupt();
    // 10000 is every row the fixture seeded into many, so a full answer shows the connection
    // recovered from the interrupt.
    Query q(db_.get());
    q.setText(QStringLiteral("SELECT count(*) FROM many"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 10000);
}

}  // namespace
