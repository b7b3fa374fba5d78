// A statement read ahead on a thread and a session of its own, and a
// detail statement run ahead for each of its rows: the same rows, the same
// session, the same failures at the same row as the statement read where it
// is opened; cancel and early ends that neither hang nor crash.
#include "TestDatabase.h"

#include "db/DbError.h"
#include "db/DetailPrefetch.h"
#include "db/PrefetchCursor.h"
#include "db/Session.h"
#include "db/Query.h"
#include "db/sqlite/SqliteConnection.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using est30::db::DbError;
using est30::db::Query;
using est30::db::Value;
using est30::testing::TestDatabase;

namespace {

constexpr int kBlock = static_cast<int>(est30::db::PrefetchCursor::kBlockRows);

// KRELO.T with ids 1..n; D holds a date, or the text 'nope' at badRow.
void fill(TestDatabase& db, int n, int badRow = 0)
{
    sqlite3* raw = dynamic_cast<est30::db::sqlite::SqliteConnection&>(db.connection()).handle();
    const QString sql = QStringLiteral(
                            "CREATE TABLE IF NOT EXISTS KRELO__T (ID INTEGER PRIMARY KEY, GRUPO INTEGER, S VARCHAR2(40), D DATE);"
                            "DELETE FROM KRELO__T;"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO KRELO__T SELECT i, i %% 7, 'linha ' || i, CASE WHEN i = %2 THEN 'nope' ELSE 2460000.5 + i END FROM n;")
                            .arg(n)
                            .arg(badRow)
                            .replace(QLatin1String("%%"), QLatin1String("%"));
    ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
}

// Every row as text, and the failure that ended the reading, if any, and
// what reading on after it gave.
struct Reading {
    QStringList rows;
    QString failure;
    QString readingOn;
};

Reading readAll(TestDatabase& db, const QString& sql, bool prefetch, int cacheKiB = 0)
{
    Reading r;
    Query q(&db.database());
    q.setUnidirectional(true);
    q.setPrefetch(prefetch);
    q.setPrefetchCacheKiB(cacheKiB);
    q.setText(sql);
    try {
        q.Open();
        EXPECT_EQ(q.prefetching(), prefetch);
        for (; !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i)
                fields << q.Fields(i).FieldName() + QLatin1Char('=') + q.Fields(i).AsString() + QLatin1Char(':') +
                              est30::db::fieldTypeName(q.Fields(i).DataType());
            r.rows << fields.join(QLatin1Char('|'));
        }
    } catch (const DbError& e) {
        r.failure = e.message();
        try {
            q.Next();
            r.readingOn = q.Eof() ? QStringLiteral("end") : QStringLiteral("a row");
        } catch (const DbError& again) {
            r.readingOn = again.message();
        }
    }
    return r;
}

TEST(Prefetch, SameRowsAsTheStatementReadHere)
{
    struct Case {
        const char* name;
        int rows;
        const char* where;
        const char* order;
        int cacheKiB;  // of the reading session; 0 the default
    };
    const Case cases[] = {
        {"no row", 10, "WHERE ID < 0", "ID", 0},
        {"one row", 10, "WHERE ID = 3", "ID", 0},
        {"one block", kBlock, "", "ID", 0},
        {"one block and one row", kBlock + 1, "", "ID", 0},
        {"many blocks", 10 * kBlock + 17, "", "ID", 0},
        // A sort larger than the smaller cache goes on in files.
        {"sorted past a small cache", 60000, "", "S DESC", 1000},
        {"sorted within a small cache", 300, "", "S DESC", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fill(db, c.rows);
        const QString sql = QStringLiteral("SELECT ID, GRUPO, S, D, ID * 1.5 METADE FROM KRELO.T %1 ORDER BY %2")
                                .arg(QLatin1String(c.where), QLatin1String(c.order));
        const Reading here = readAll(db, sql, false);
        const Reading ahead = readAll(db, sql, true, c.cacheKiB);
        EXPECT_TRUE(here.failure.isEmpty()) << here.failure.toStdString();
        EXPECT_EQ(ahead.rows, here.rows);
        EXPECT_EQ(ahead.failure, here.failure);
    }
}

TEST(Prefetch, TheOtherSessionIsThisSession)
{
    TestDatabase db(QStringLiteral("jsilva"));
    db.runScript(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(7); END;"));
    db.runScript(QStringLiteral(
        "INSERT INTO KRELO.KRELO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1)"));
    const QString sql = QStringLiteral(
        "SELECT USER U, KRELO.PKG_KRELO.GET_EMPRESA E, TO_CHAR(TO_DATE('05/06/2024', 'DD/MM/YYYY')) D, "
        "(SELECT C_VALUE FROM KRELO.KRELO_SESSION WHERE NAME = '*BDE*LANGUAGE') L FROM DUAL");
    const Reading here = readAll(db, sql, false);
    ASSERT_EQ(here.rows.size(), 1);
    EXPECT_TRUE(here.rows[0].contains("U=JSILVA")) << here.rows[0].toStdString();
    EXPECT_TRUE(here.rows[0].contains("E=7")) << here.rows[0].toStdString();
    EXPECT_TRUE(here.rows[0].contains("L=2")) << here.rows[0].toStdString();
    EXPECT_EQ(readAll(db, sql, true).rows, here.rows);
}

TEST(Prefetch, AFailureComesAtTheSameRowWithTheSameMessage)
{
    struct Case {
        const char* name;
        int badRow;
    };
    // In the first block, in a later block, and in the statement's first row.
    for (const Case& c : {Case{"row 5", 5}, Case{"a later block", 3 * kBlock + 9}, Case{"first row", 1}}) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fill(db, 5 * kBlock, c.badRow);
        const QString sql = QStringLiteral(
            "SELECT ID, KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, 2, D) R FROM KRELO.T ORDER BY ID");
        const Reading here = readAll(db, sql, false);
        ASSERT_TRUE(here.failure.contains("ORA-01861")) << here.failure.toStdString();
        ASSERT_EQ(here.rows.size(), c.badRow - 1);
        const Reading ahead = readAll(db, sql, true);
        EXPECT_EQ(ahead.failure, here.failure);
        EXPECT_EQ(ahead.rows, here.rows);
        // Read on, a failed reading neither ends as if whole nor goes past the row.
        if (c.badRow > 1) {
            EXPECT_EQ(here.readingOn, here.failure);
            EXPECT_EQ(ahead.readingOn, here.failure);
        }
    }
}

// A statement that works long before its first row: a cross join counted.
const char* kLongStatement =
    "SELECT COUNT(*) N FROM KRELO.T A, KRELO.T B, KRELO.T C WHERE A.ID + B.ID + C.ID > 0";

TEST(Prefetch, TheProgressHandlerRunsHereAndCancels)
{
    TestDatabase db;
    fill(db, 400);
    Query q(&db.database());
    q.setUnidirectional(true);
    q.setPrefetch(true);
    q.setText(QString::fromLatin1(kLongStatement));
    const std::thread::id here = std::this_thread::get_id();
    int calls = 0;
    bool sameThread = true;
    ASSERT_TRUE(q.setProgressHandler([&] {
        sameThread = sameThread && std::this_thread::get_id() == here;
        return ++calls < 3;
    }));
    try {
        q.Open();
        FAIL() << "not cancelled";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("ORA-01013")) << e.message().toStdString();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(sameThread);
    q.setProgressHandler({});
}

TEST(Prefetch, InterruptFromAnotherThreadCancels)
{
    TestDatabase db;
    fill(db, 400);
    Query q(&db.database());
    q.setUnidirectional(true);
    q.setPrefetch(true);
    q.setText(QString::fromLatin1(kLongStatement));
    std::atomic<bool> stop{false};
    std::thread canceller([&] {
        while (!stop.load()) {
            q.interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QString failure;
    try {
        q.Open();
    } catch (const DbError& e) {
        failure = e.message();
    }
    stop = true;
    canceller.join();
    EXPECT_TRUE(failure.contains("ORA-01013")) << failure.toStdString();
}

TEST(Prefetch, ClosingEarlyEndsTheReadingThread)
{
    TestDatabase db;
    fill(db, 50 * kBlock);
    for (const int read : {0, 1, 3 * kBlock}) {
        Query q(&db.database());
        q.setUnidirectional(true);
        q.setPrefetch(true);
        q.setText(QStringLiteral("SELECT ID, S FROM KRELO.T ORDER BY ID"));
        q.Open();
        for (int i = 0; i < read; ++i)
            q.Next();
        EXPECT_EQ(q.current(0).asInt64(), read + 1);
        q.Close();
        EXPECT_FALSE(q.prefetching());
        // Open again, and leave it open for the destructor.
        q.Open();
        EXPECT_EQ(q.current(0).asInt64(), 1);
    }
}

TEST(Prefetch, TheConnectionComponentsEndStopsTheReading)
{
    TestDatabase db;
    fill(db, 20 * kBlock);
    auto component = std::make_unique<est30::db::Database>(QStringLiteral("Outro"));
    component->setHandle(db.sharedConnection().get());
    Query q(component.get());
    q.setUnidirectional(true);
    q.setPrefetch(true);
    q.setText(QStringLiteral("SELECT ID, S FROM KRELO.T ORDER BY ID"));
    q.Open();
    q.Next();
    ASSERT_TRUE(q.prefetching());
    component.reset();  // as LibExit ends the data module under a window's query
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(q.prefetching());
    EXPECT_THROW(q.Open(), DbError);  // no component of that name any more
}

TEST(Prefetch, ChangesNotYetCommittedKeepTheStatementHere)
{
    TestDatabase db;
    fill(db, 10);
    sqlite3* raw = dynamic_cast<est30::db::sqlite::SqliteConnection&>(db.connection()).handle();
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN; DELETE FROM KRELO__T WHERE ID > 4;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db.connection().openSibling(), nullptr);
    const Reading r = readAll(db, QStringLiteral("SELECT ID FROM KRELO.T ORDER BY ID"), false);
    Query q(&db.database());
    q.setUnidirectional(true);
    q.setPrefetch(true);
    q.setText(QStringLiteral("SELECT ID FROM KRELO.T ORDER BY ID"));
    q.Open();
    EXPECT_FALSE(q.prefetching());
    int n = 0;
    for (; !q.Eof(); q.Next())
        ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(r.rows.size(), 4);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The file the session has open, replaced by another database or deleted:
// a session opened now by the file's name would read another database, or
// none. The statement read ahead reads what this session reads.
void replaceOrDelete(TestDatabase& db, bool replace)
{
    if (!replace) {
        ASSERT_TRUE(QFile::remove(db.path()));
        return;
    }
    const QString other = db.path() + QStringLiteral(".other");
    TestDatabase::createEmpty(other);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(other.toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "CREATE TABLE KRELO__T (ID INTEGER PRIMARY KEY, GRUPO INTEGER, S VARCHAR2(40), D DATE);"
                                "INSERT INTO KRELO__T VALUES (900, 1, 'outro', 2460000.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_EQ(::rename(other.toUtf8().constData(), db.path().toUtf8().constData()), 0);
}

TEST(Prefetch, AFileReplacedOrDeletedUnderTheSessionIsNotReadAhead)
{
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        TestDatabase db;
        fill(db, 3 * kBlock);
        const QString sql = QStringLiteral("SELECT ID, GRUPO, S FROM KRELO.T ORDER BY ID");
        const Reading before = readAll(db, sql, false);
        replaceOrDelete(db, replace);
        EXPECT_EQ(db.connection().openSibling(), nullptr);
        Query q(&db.database());
        q.setUnidirectional(true);
        q.setPrefetch(true);
        q.setText(sql);
        q.Open();
        EXPECT_FALSE(q.prefetching());
        QStringList ids;
        for (; !q.Eof(); q.Next())
            ids << q.current(0).asText();
        EXPECT_EQ(ids.size(), before.rows.size());
        EXPECT_EQ(ids.value(0), QStringLiteral("1"));
    }
    // Replaced while the master is read ahead: its lots' details come from
    // this session's file, not from the one now under its name.
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced, details" : "deleted, details");
        TestDatabase db;
        fill(db, 3 * kBlock);
        Query master(&db.database());
        master.setUnidirectional(true);
        master.setPrefetch(true);
        master.setText(QStringLiteral("SELECT ID, GRUPO FROM KRELO.T ORDER BY ID"));
        master.Open();
        ASSERT_TRUE(master.prefetching());
        replaceOrDelete(db, replace);
        Query detail(&db.database());
        detail.setUnidirectional(true);
        detail.setText(QStringLiteral("SELECT COUNT(*) N FROM KRELO.T WHERE GRUPO = :G"));
        EXPECT_FALSE(master.feedDetail(detail, QStringLiteral("GRUPO"), QStringLiteral("G")));
        detail.bindInteger(QStringLiteral("G"), 1);
        detail.Open();
        EXPECT_EQ(detail.current(0).asInt64(), (3 * kBlock + 6) / 7);
    }
}

// ---------------------------------------------------------------- one statement, many runs

// A statement run again and again on one session keeps what it learnt of
// its columns and of the texts it read; every run still gives the texts,
// names and types the engine holds, whatever repeats, clashes or changes.
TEST(StatementRuns, EveryRunGivesTheTextsTheTableHolds)
{
    TestDatabase db;
    sqlite3* raw = dynamic_cast<est30::db::sqlite::SqliteConnection&>(db.connection()).handle();
    const QString longText = QString(300, QLatin1Char('x'));
    // Alternating values, texts alike in length and in most bytes, accents,
    // a long text, and nulls between them.
    const QStringList texts = {QStringLiteral("DESBLOQUEIO"), QStringLiteral("BLOQUEIO"), QStringLiteral("DESBLOQUEIO"),
                               QStringLiteral("a1cde"), QStringLiteral("a2cde"), QStringLiteral("a1cde"),
                               QStringLiteral("Inspeção"), QStringLiteral("Inspecao"), QStringLiteral("Inspeção"),
                               longText, longText + QLatin1Char('y'), QString(), QStringLiteral("a2cde")};
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE KRELO__TX (ID INTEGER PRIMARY KEY, S VARCHAR2(400), N INTEGER)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO KRELO__TX (ID, S, N) VALUES (?, ?, ?)", -1, &ins, nullptr), SQLITE_OK);
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray u = texts[i].toUtf8();
        sqlite3_bind_int(ins, 1, i + 1);
        if (texts[i].isNull())
            sqlite3_bind_null(ins, 2);
        else
            sqlite3_bind_text(ins, 2, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 3, i % 3);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    const est30::db::BoundStatement stmt{QStringLiteral("SELECT S, N FROM KRELO.TX WHERE ID >= ? ORDER BY ID"), {Value()}};
    // From every first row on, so each run starts at another text.
    for (int from = 1; from <= texts.size(); ++from) {
        SCOPED_TRACE(from);
        est30::db::BoundStatement run = stmt;
        run.values = {Value::integer(from)};
        auto c = db.connection().execute(run);
        ASSERT_EQ(c->columnCount(), 2);
        EXPECT_EQ(c->column(0).name, QStringLiteral("S"));
        EXPECT_EQ(c->column(1).name, QStringLiteral("N"));
        EXPECT_EQ(c->column(1).type, est30::db::FieldType::Integer);
        for (int i = from - 1; i < texts.size(); ++i) {
            ASSERT_TRUE(c->next());
            EXPECT_EQ(c->value(0).isNull(), texts[i].isNull()) << i;
            EXPECT_EQ(c->value(0).asText(), texts[i]) << i;
            EXPECT_EQ(c->value(1).asInt64(), i % 3);
        }
        EXPECT_FALSE(c->next());
    }
    // The table changes under the statement kept for reuse: the engine
    // prepares it anew, and its columns are the new ones.
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE KRELO__TX RENAME COLUMN N TO M", nullptr, nullptr, nullptr), SQLITE_OK);
    const est30::db::BoundStatement renamed{QStringLiteral("SELECT * FROM KRELO.TX WHERE ID >= ? ORDER BY ID"), {Value::integer(1)}};
    for (int run = 0; run < 2; ++run) {
        auto c = db.connection().execute(renamed);
        ASSERT_EQ(c->columnCount(), 3);
        EXPECT_EQ(c->column(2).name, QStringLiteral("M"));
        ASSERT_TRUE(c->next());
        EXPECT_EQ(c->value(1).asText(), texts[0]);
    }
    // The engine prepares a kept statement anew at its first step after
    // the change: from the run after that on, the columns are the new ones.
    const struct {
        const char* change;
        int columns;
        const char* last;
    } changes[] = {{"ALTER TABLE KRELO__TX RENAME COLUMN M TO K", 3, "K"}, {"ALTER TABLE KRELO__TX ADD COLUMN L INTEGER", 4, "L"}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        ASSERT_EQ(sqlite3_exec(raw, change.change, nullptr, nullptr, nullptr), SQLITE_OK);
        db.connection().execute(renamed)->next();
        auto c = db.connection().execute(renamed);
        ASSERT_EQ(c->columnCount(), change.columns);
        EXPECT_EQ(c->column(change.columns - 1).name, QLatin1String(change.last));
        ASSERT_TRUE(c->next());
        EXPECT_EQ(c->value(1).asText(), texts[0]);
    }
}

// ---------------------------------------------------------------- details

// The master's rows with, for each, the detail's rows for its key, read as
// a report reads them: the detail opened once per master row.
QStringList masterAndDetail(TestDatabase& db, bool prefetch, const std::function<double(double)>& keyOf,
                            int masterRows, QString* failure)
{
    QStringList out;
    Query master(&db.database());
    master.setUnidirectional(true);
    master.setPrefetch(prefetch);
    master.setText(QStringLiteral("SELECT ID, GRUPO FROM KRELO.T WHERE ID <= :N ORDER BY ID"));
    master.bindInteger(QStringLiteral("N"), masterRows);
    Query detail(&db.database());
    detail.setUnidirectional(true);
    detail.setText(QStringLiteral(
        "SELECT ID, KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, 2, D) R FROM KRELO.T "
        "WHERE GRUPO = :CHAVE AND ID < :LIMITE ORDER BY ID"));
    detail.bindInteger(QStringLiteral("LIMITE"), 60);
    try {
        master.Open();
        if (prefetch) {
            EXPECT_TRUE(master.feedDetail(detail, QStringLiteral("grupo"), QStringLiteral("chave"),
                                          [](const Value& v) { return Value::real(v.asDouble()); }));
        }
        for (; !master.Eof(); master.Next()) {
            out << QStringLiteral("M%1").arg(master.current(0).asInt64());
            detail.Close();
            detail.bindFloat(QStringLiteral("CHAVE"), keyOf(master.current(1).asDouble()));
            detail.Open();
            for (; !detail.Eof(); detail.Next())
                out << QStringLiteral(" D%1 %2").arg(detail.current(0).asInt64()).arg(detail.current(1).asText());
        }
    } catch (const DbError& e) {
        *failure = e.message();
    }
    return out;
}

TEST(DetailPrefetch, SameRowsAsTheDetailRunHere)
{
    struct Case {
        const char* name;
        std::function<double(double)> keyOf;
        int masterRows;
        int badRow;
    };
    const Case cases[] = {
        {"the master's keys", [](double g) { return g; }, 3 * kBlock, 0},
        {"other keys: run here", [](double g) { return 6 - g; }, 100, 0},
        {"some rows' keys others", [](double g) { return g == 3 ? 4 : g; }, 2 * kBlock, 0},
        {"a detail failing at one key", [](double g) { return g; }, 2 * kBlock, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fill(db, 4 * kBlock, c.badRow);
        QString failureHere, failureAhead;
        const QStringList here = masterAndDetail(db, false, c.keyOf, c.masterRows, &failureHere);
        const QStringList ahead = masterAndDetail(db, true, c.keyOf, c.masterRows, &failureAhead);
        EXPECT_EQ(failureAhead, failureHere);
        EXPECT_EQ(c.badRow != 0, failureHere.contains("ORA-01861")) << failureHere.toStdString();
        EXPECT_EQ(ahead.size(), here.size());
        EXPECT_EQ(ahead, here);
    }
}

TEST(DetailPrefetch, TheDetailLeftBehindEndsCleanly)
{
    TestDatabase db;
    fill(db, 20 * kBlock);
    Query master(&db.database());
    master.setUnidirectional(true);
    master.setPrefetch(true);
    master.setText(QStringLiteral("SELECT ID, GRUPO FROM KRELO.T ORDER BY ID"));
    Query detail(&db.database());
    detail.setUnidirectional(true);
    detail.setText(QStringLiteral("SELECT ID FROM KRELO.T WHERE GRUPO = :G"));
    master.Open();
    ASSERT_TRUE(master.feedDetail(detail, QStringLiteral("GRUPO"), QStringLiteral("G")));
    // Half the master read, no detail opened; then the master closes, and
    // the detail goes on by itself.
    for (int i = 0; i < 10 * kBlock; ++i)
        master.Next();
    master.Close();
    detail.bindInteger(QStringLiteral("G"), 3);
    detail.Open();
    int n = 0;
    for (; !detail.Eof(); detail.Next())
        ++n;
    EXPECT_EQ(n, 20 * kBlock / 7 + (20 * kBlock % 7 >= 3 ? 1 : 0));
}

// The detail's results as the prefetch hands them out, whatever its window
// (it runs ahead until the window is full, then waits until half of it is
// taken), and whichever keys the reader asks for: those it skips are
// dropped, and each result is the one the statement gives run here.
TEST(DetailPrefetch, SameResultsWhateverTheWindow)
{
    TestDatabase db;
    fill(db, 2 * kBlock);
    // The key goes into two places of the statement.
    const est30::db::BoundStatement stmt{
        QStringLiteral("SELECT ID, S, D FROM KRELO.T WHERE ID >= ? AND ID < ? + 3 ORDER BY ID DESC"), {Value(), Value()}};
    const auto rowsOf = [](est30::db::Cursor& c) {
        QStringList rows;
        while (c.next())
            rows << QStringLiteral("%1 %2 %3").arg(c.value(0).asText(), c.value(1).asText(), c.value(2).asText());
        return rows;
    };
    struct Case {
        const char* name;
        size_t ahead;
        int every;  // the reader asks for every n-th key
    };
    const Case cases[] = {
        {"a window of one", 1, 1}, {"a window of two", 2, 1},     {"a window of three", 3, 1},
        {"the default window", 512, 1}, {"every third key, a window of three", 3, 3}, {"every fifth key", 512, 5},
    };
    const int keys = 2 * kBlock - 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        est30::db::DetailPrefetch prefetch(db.connection().openSibling(), stmt, {0, 1}, c.ahead);
        for (int k = 1; k <= keys; ++k)
            prefetch.push(Value::integer(k));
        prefetch.end();
        int taken = 0;
        for (int k = 1; k <= keys; k += c.every) {
            est30::db::BoundStatement asked = stmt;
            asked.values = {Value::integer(k), Value::integer(k)};
            auto ahead = prefetch.take(asked);
            ASSERT_NE(ahead, nullptr) << "key " << k;
            ++taken;
            auto here = db.connection().execute(asked);
            ASSERT_EQ(rowsOf(*ahead), rowsOf(*here)) << "key " << k;
        }
        EXPECT_EQ(taken, (keys + c.every - 1) / c.every);
    }
}

// A reader that stops (a preview left open on its first page) while the
// details ran ahead until they ran out of lots or of room. Another session
// of the database then writes (a station, the host): the details' session,
// waiting, must hold no read lock that would keep it waiting, and the rows
// read on afterwards are the same as the statement gives run here. The
// lots' keys are pushed here, not by a master read ahead: that session
// keeps its own read until its statement has been read whole.
TEST(DetailPrefetch, AWriterIsNotKeptWaitingWhileTheReaderWaits)
{
    const struct {
        const char* name;
        size_t ahead;
    } cases[] = {{"every lot run, waiting for lots", 512}, {"the window full, waiting for room", 16}};
    const int lots = 100;
    const est30::db::BoundStatement stmt{QStringLiteral("SELECT ID FROM KRELO.T WHERE GRUPO = ? ORDER BY ID"), {Value()}};
    const auto rowsOf = [](est30::db::Cursor& c) {
        QStringList rows;
        while (c.next())
            rows << c.value(0).asText();
        return rows;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fill(db, lots);
        est30::db::DetailPrefetch prefetch(db.connection().openSibling(), stmt, {0}, c.ahead);
        for (int k = 1; k <= lots; ++k)
            prefetch.push(Value::integer(k % 7));
        const auto asked = [&](int k) {
            est30::db::BoundStatement a = stmt;
            a.values = {Value::integer(k % 7)};
            return a;
        };
        auto first = prefetch.take(asked(1));
        ASSERT_NE(first, nullptr);
        // The busy timeout only bounds the wait of a write that would
        // otherwise fail at once while the details finish what they run.
        est30::db::ConnectOptions other;
        other.user = QStringLiteral("TESTE");
        other.busyTimeoutMs = 3000;
        auto station = est30::db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + db.path(), other);
        QString failure;
        try {
            station->execute({QStringLiteral("UPDATE KRELO.T SET S = S WHERE ID = 1"), {}});
        } catch (const DbError& e) {
            failure = e.message();
        }
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        station->close();
        prefetch.end();
        EXPECT_EQ(rowsOf(*first), rowsOf(*db.connection().execute(asked(1))));
        for (int k = 2; k <= lots; ++k) {
            auto ahead = prefetch.take(asked(k));
            ASSERT_NE(ahead, nullptr) << "lot " << k;
            ASSERT_EQ(rowsOf(*ahead), rowsOf(*db.connection().execute(asked(k)))) << "lot " << k;
        }
    }
}

TEST(DetailPrefetch, NothingIsPrefetchedWithoutAReadAhead)
{
    TestDatabase db;
    fill(db, 10);
    Query master(&db.database());
    master.setUnidirectional(true);
    master.setText(QStringLiteral("SELECT ID, GRUPO FROM KRELO.T ORDER BY ID"));
    master.Open();
    Query detail(&db.database());
    detail.setText(QStringLiteral("SELECT ID FROM KRELO.T WHERE GRUPO = :G"));
    EXPECT_FALSE(master.feedDetail(detail, QStringLiteral("GRUPO"), QStringLiteral("G")));
}

}  // namespace
