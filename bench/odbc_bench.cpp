// Reads every value of a plain table of N rows (default 1,000,000) through the
// ODBC driver (unixODBC + the SQLite ODBC driver) and through the embedded
// driver, on the same SQLite file, and prints rows/s of each and their ratio.
// Usage: odbc_bench [--rows N] [--runs R] [--driver LIBRARY] [--dir D]
#include "db/DbError.h"
#include "db/Session.h"
#include "db/odbc/OdbcDriver.h"
#include "server/EmbeddedKrelo.h"
#include "server/ServerSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

using namespace est30;

namespace {

// Builds the schema, then a BENCH_ROWS table whose rows are generated by a recursive CTE inside
// one BEGIN/COMMIT, so all inserts go in a single transaction; for I = 3 the row is (3, 'PALLET
// 3', 0.75, 3).
void build(const QString& path, long rows)
{
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    server::createSchema(raw);
    const QByteArray sql = QStringLiteral(
        "CREATE TABLE BENCH_ROWS (ID INTEGER, NAME VARCHAR(30), WEIGHT DOUBLE, CAMARA INTEGER);"
        "BEGIN;"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
        "INSERT INTO BENCH_ROWS SELECT I, 'PALLET ' || I, I * 0.25, I % 40 FROM N;"
        "COMMIT;").arg(rows).toUtf8();
    char* err = nullptr;
    // Any SQL error ends the whole program with status 1, since there is nothing to measure
    // without the table.
    if (sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "sqlite error");
        std::exit(1);
    }
    sqlite3_close(raw);
}

struct Run {
    long rows = 0;
    double seconds = 0;
    double checksum = 0;
};

// Times the statement's execution and the reading of every column of every row; the checksum lets
// the two drivers' results be compared without keeping the rows.
Run fetchAll(db::Connection& conn)
{
    QElapsedTimer t;
    t.start();
    Run r;
    auto cursor = conn.execute({QStringLiteral("SELECT ID, NAME, WEIGHT, CAMARA FROM BENCH_ROWS"), {}});
    const int n = cursor->columnCount();
    while (cursor->next()) {
        ++r.rows;
        for (int i = 0; i < n; ++i) {
            const db::Value v = cursor->value(i);
            // Text counts by its length and anything else by its numeric value, so row 3 adds 3 +
            // 8 + 0.75 + 3 = 14.75.
            r.checksum += v.kind() == db::Value::Kind::Text ? v.textRef().size() : v.asDouble();
        }
    }
    r.seconds = t.nsecsElapsed() / 1e9;
    return r;
}

// Keeps the fastest of `runs` passes; main clamps runs to at least 1.
Run best(db::Connection& conn, int runs)
{
    Run b;
    for (int i = 0; i < runs; ++i) {
        const Run r = fetchAll(conn);
        // The first pass seeds b, so later passes only replace it when faster.
        if (i == 0 || r.seconds < b.seconds)
            b = r;
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    long rows = 1000000;
    int runs = 3;
    QString driver = QStringLiteral(EST30_SQLITE_ODBC_DRIVER);
    QString dirArg;
    const QStringList args = app.arguments();
    // Steps by two because every option takes a value; an unknown token also skips the token after
    // it, and a last option with no value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toLong();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--driver"))
            driver = args[i + 1];
        else if (args[i] == QLatin1String("--dir"))
            dirArg = args[i + 1];
    }
    // Checked before the database is built, so a missing driver fails fast.
    if (driver.isEmpty() || !QFileInfo(driver).isFile()) {
        std::fprintf(stderr, "odbc_bench: the SQLite ODBC driver library was not found (install libsqliteodbc or pass --driver)\n");
        return 1;
    }
    // QTemporaryDir removes the directory and the database file when tmp goes out of scope.
    QTemporaryDir tmp(dirArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/odbc_bench-XXXXXX") : dirArg + QStringLiteral("/odbc_bench-XXXXXX"));
    const QString file = tmp.filePath(QStringLiteral("bench.db"));
    build(file, rows);

    // Both drivers must be registered before connecting: the "sqlite:" prefix picks the embedded
    // driver and "odbc:" the ODBC one.
    server::installEmbeddedServer();
    db::odbc::registerOdbcDriver();
    try {
        auto embedded = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + file, {});
        auto odbc = db::Session::defaultSession().openConnection(
            QStringLiteral("odbc:Driver=%1;Database=%2").arg(driver, file), {});
        const Run e = best(*embedded, runs);
        const Run o = best(*odbc, runs);
        // A mismatch is only reported; the timings are still printed.
        if (e.rows != o.rows || e.checksum != o.checksum)
            std::fprintf(stderr, "odbc_bench: the two drivers read different data (%ld/%ld rows)\n", e.rows, o.rows);
        std::printf("rows: %ld, 4 columns (integer, text, float, integer), best of %d runs\n", rows, runs);
        std::printf("embedded SQLite driver: %8.3f s  %12.0f rows/s\n", e.seconds, e.rows / e.seconds);
        std::printf("ODBC (SQLite ODBC):     %8.3f s  %12.0f rows/s\n", o.seconds, o.rows / o.seconds);
        // With embedded 2 s and ODBC 5 s over the same rows, this prints 0.40 of the rate and
        // 2.50x slower.
        std::printf("ODBC / embedded: %.2f of the embedded rate (%.2fx slower)\n", (o.rows / o.seconds) / (e.rows / e.seconds),
                    o.seconds / e.seconds);
    } catch (const db::DbError& e) {
        // Reached when opening either connection or reading through it throws.
        std::fprintf(stderr, "odbc_bench: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
