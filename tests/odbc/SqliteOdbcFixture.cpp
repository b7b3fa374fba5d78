/*
 * Builds a fresh SQLite file for each ODBC test and reaches it through the installed SQLite ODBC
 * driver. SetUp writes the schema and 10000 seeded rows straight into the file with the sqlite3
 * library, then registers the ODBC driver. It opens the connection through the default session
 * under the "odbc:" prefix with a fixed user and kPassword, and wraps it in a Database. The test
 * is skipped when the driver library is absent or cannot be loaded. TearDown drops the Database
 * before the connection it points at.
 */
#include "SqliteOdbcFixture.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/odbc/OdbcDriver.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace est30::db::odbc::testing {

// The path is fixed at build time through EST30_SQLITE_ODBC_DRIVER; an empty result, meaning no
// path or no regular file there, is what makes SetUp skip.
QString SqliteOdbcFixture::driverLibrary()
{
    const QString path = QStringLiteral(EST30_SQLITE_ODBC_DRIVER);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QString SqliteOdbcFixture::connectionString() const
{
    return QStringLiteral("Driver=%1;Database=%2").arg(driverLibrary(), file_);
}

void SqliteOdbcFixture::execDirect(const char* sql)
{
    // Each call opens and closes its own handle, bypassing ODBC, so fixture data is written even
    // while the ODBC connection is open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    // The error text is copied before sqlite3_free so the assertion can still print it. The ASSERT
    // sits after the close so the handle is never left open.
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

void SqliteOdbcFixture::SetUp()
{
    if (driverLibrary().isEmpty())
        GTEST_SKIP() << "The SQLite ODBC driver (package libsqliteodbc) is not installed: ODBC tests not run";
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath(QStringLiteral("plant.db"));
    execDirect(
        "CREATE TABLE kinds (id INTEGER PRIMARY KEY, n INTEGER, f DOUBLE, s VARCHAR(200), d TIMESTAMP, b BLOB,"
        " price NUMERIC(10,2), code NUMERIC(10,0), note TEXT);"
        "CREATE TABLE many (id INTEGER, name VARCHAR(20), weight DOUBLE, made TIMESTAMP);"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10000)"
        " INSERT INTO many SELECT i, 'row-' || i, i * 0.5, strftime('%Y-%m-%d %H:%M:%S', 2460000.5 + i / 24.0) FROM k;");
    registerOdbcDriver();
    try {
        conn_ = Session::defaultSession().openConnection(QStringLiteral("odbc:") + connectionString(),
                                                         {QStringLiteral("scott"), kPassword});
    } catch (const DbError& e) {
        // Only a driver that will not load turns into a skip; any other connect failure is
        // rethrown and fails the test.
        if (e.message().contains(QLatin1String("could not be loaded")))
            GTEST_SKIP() << "The SQLite ODBC driver cannot be loaded here: " << e.message().toStdString();
        throw;
    }
    db_ = std::make_unique<Database>(QStringLiteral("ODBC_TEST"));
    db_->setHandle(conn_.get());
}

void SqliteOdbcFixture::TearDown()
{
    // db_ goes first because it holds the raw pointer taken from conn_.get().
    db_.reset();
    conn_.reset();
}

}  // namespace est30::db::odbc::testing
