// est30 report --csv's rows: read ahead and written with remembered field
// kinds and dates, they are the text each field's AsString gives, quoted
// as before.
#include "CsvRows.h"
#include "TestDatabase.h"

#include "db/sqlite/SqliteConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using est30::db::Query;

QString reference(Query& q)
{
    QString out;
    QStringList header;
    for (int i = 0; i < q.FieldCount(); ++i)
        header << q.Fields(i).FieldName();
    out += header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << est30::tool::csvField(q.Fields(i).AsString());
        out += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

TEST(ReportCsv, EveryFieldAsItsTextQuotedWhereItMustBe)
{
    est30::testing::TestDatabase db;
    sqlite3* raw = dynamic_cast<est30::db::sqlite::SqliteConnection&>(db.connection()).handle();
    // Texts with commas, quotes and line breaks; dates at midnight and with
    // a time, repeated and not; numbers whole and not; nulls in every column.
    const char* fill =
        "CREATE TABLE KRELO__T (ID INTEGER PRIMARY KEY, S VARCHAR2(40), D DATE, N NUMBER, Q INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO KRELO__T SELECT i,"
        " CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN 'a,b' WHEN 2 THEN 'diz \"oi\"' WHEN 3 THEN 'duas' || char(10) || 'linhas'"
        "  WHEN 4 THEN 'Ação' ELSE 'simples ' || i END,"
        " CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN 2460311.5 WHEN 2 THEN 2460311.5 + i / 7 ELSE 2460311.5 + i / 86400.0 * 37 END,"
        " CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN i * 0.25 ELSE i END,"
        " CASE i % 3 WHEN 0 THEN NULL ELSE i * 1000 END FROM n;";
    ASSERT_EQ(sqlite3_exec(raw, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    const QString sql = QStringLiteral("SELECT ID, S, D, N, Q, D + 1 AMANHA, NVL(S, 'x') || ',' T FROM KRELO.T ORDER BY ID");

    Query here(&db.database());
    here.setUnidirectional(true);
    here.setText(sql);
    here.Open();
    const QString expected = reference(here);

    Query ahead(&db.database());
    ahead.setUnidirectional(true);
    ahead.setPrefetch(true);
    ahead.setText(sql);
    ahead.Open();
    ASSERT_TRUE(ahead.prefetching());
    QString written;
    QTextStream out(&written);
    est30::tool::writeCsvRows(ahead, out);
    out.flush();
    EXPECT_EQ(written.count(QLatin1Char('\n')), expected.count(QLatin1Char('\n')));
    EXPECT_EQ(written, expected);
}

}  // namespace
