// Values through the ODBC driver: every bound type read back with its column
// type, parameters used twice, the doubled colon, nulls, dates, blobs, many rows.
#include "SqliteOdbcFixture.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <functional>

using namespace est30::db;
using namespace est30::db::odbc::testing;

namespace {

// One round-trip case: a label for SCOPED_TRACE, the column of kinds it uses, a binder that sets
// :V, and the value and field type expected back.
struct RoundTrip {
    const char* name;
    const char* column;
    std::function<void(Query&)> bind;  // binds :V
    Value expected;
    FieldType type;
};

// Renders a Value as short readable text so a mismatch is easy to read. Text is cut to 40
// characters, blobs show only their size, and floats print 17 significant digits so two doubles
// that differ never print alike.
QString shown(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QStringLiteral("null");
    case Value::Kind::DateTime: return QStringLiteral("date ") + formatDateTime(v.rawDouble());
    case Value::Kind::Blob: return QStringLiteral("blob of %1 bytes").arg(v.blobRef().size());
    case Value::Kind::Integer: return QStringLiteral("integer %1").arg(v.rawInt());
    case Value::Kind::Float: return QStringLiteral("float %1").arg(v.rawDouble(), 0, 'g', 17);
    case Value::Kind::Text: return QStringLiteral("text '%1'").arg(v.textRef().left(40));
    }
    return {};
}

// Fills deterministic bytes with (7i + 3) mod 256: 3, 10, 17, and so on, with i = 37 giving 262 -
// 256 = 6. Since 7 is odd, every 256 consecutive bytes hold each byte value exactly once, zero
// included.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 7 + 3) % 256);
    return b;
}

// A fixed date-time in whole seconds, so it converts to a Julian day and back without rounding
// loss.
const QDateTime kShift(QDate(2024, 3, 1), QTime(6, 30, 15));

TEST_F(SqliteOdbcFixture, EveryBoundTypeComesBackWithItsColumnType)
{
    // The non-ASCII letter sits after 20000 characters, so it only survives if the whole long
    // value is read, not just a first part.
    const QString longText = QString(20000, QLatin1Char('x')) + QStringLiteral("é");
    const std::vector<RoundTrip> cases = {
        {"32-bit integer", "n", [](Query& q) { q.bindInteger("V", 123456789); }, Value::integer(123456789), FieldType::Integer},
        {"lowest integer", "n", [](Query& q) { q.bindInteger("V", INT32_MIN); }, Value::integer(INT32_MIN), FieldType::Integer},
        {"float", "f", [](Query& q) { q.bindFloat("V", 1234.5678); }, Value::real(1234.5678), FieldType::Float},
        {"text beyond Latin-1", "s", [](Query& q) { q.bindText("V", QStringLiteral("Paleta nº 7 — carcaça ✓")); },
         Value::text(QStringLiteral("Paleta nº 7 — carcaça ✓")), FieldType::String},
        // Sent as an empty string, not as null: Oracle makes it null by itself.
        {"empty text", "s", [](Query& q) { q.bindText("V", QString()); }, Value::text(QString()), FieldType::String},
        {"date", "d", [](Query& q) { q.bindDate("V", QDate(2024, 2, 29)); }, Value::date(QDate(2024, 2, 29)), FieldType::DateTime},
        {"date-time", "d", [](Query& q) { q.bindDateTime("V", toJulianDay(kShift)); }, Value::dateTime(kShift), FieldType::DateTime},
        {"null text", "s", [](Query& q) { q.bindNull("V", FieldType::String); }, Value(), FieldType::String},
        {"null date", "d", [](Query& q) { q.bindNull("V", FieldType::DateTime); }, Value(), FieldType::DateTime},
        {"null integer", "n", [](Query& q) { q.bindNull("V", FieldType::Integer); }, Value(), FieldType::Integer},
        {"decimal with scale", "price", [](Query& q) { q.bindFloat("V", 12.25); }, Value::real(12.25), FieldType::Float},
        {"long text", "note", [&](Query& q) { q.bindText("V", longText); }, Value::text(longText), FieldType::String},
        {"small blob with zero bytes", "b", [](Query& q) { q.bindValue("V", FieldType::Blob, Value::blob(QByteArray("\0a\0b\xff", 5))); },
         Value::blob(QByteArray("\0a\0b\xff", 5)), FieldType::Blob},
        {"logo-sized blob", "b", [](Query& q) { q.bindValue("V", FieldType::Blob, Value::blob(pattern(150000))); },
         Value::blob(pattern(150000)), FieldType::Blob},
    };
    // Each case writes its own row, with ids starting at 1, so cases cannot read one another's
    // values.
    int id = 0;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        Query insert(db_.get());
        // Only id and the case's column are set; every other column of the row stays null.
        insert.setText(QStringLiteral("INSERT INTO kinds (id, %1) VALUES (:ID, :V)").arg(QLatin1String(c.column)));
        insert.bindInteger("ID", id);
        c.bind(insert);
        insert.ExecSQL();
        EXPECT_EQ(insert.RowsAffected(), 1);

        Query select(db_.get());
        select.setText(QStringLiteral("SELECT %1 FROM kinds WHERE id = :ID").arg(QLatin1String(c.column)));
        select.bindInteger("ID", id);
        select.Open();
        ASSERT_FALSE(select.Eof());
        // The type comes from the column as the driver describes it, so a value of the right
        // content but the wrong type still fails.
        EXPECT_EQ(select.Fields(0).DataType(), c.type) << fieldTypeName(select.Fields(0).DataType()).toStdString();
        const Value got = select.Fields(0).value();
        // The text comparison comes first to give a readable difference, and operator== then
        // catches anything two values with the same text could hide.
        EXPECT_EQ(shown(got), shown(c.expected));
        EXPECT_TRUE(got == c.expected) << shown(got).toStdString() << " vs " << shown(c.expected).toStdString();
    }
}

// A parameter case: the SQL, the integer bound to each name, and the count the query must return.
struct ParamCase {
    const char* name;
    const char* sql;
    std::vector<std::pair<const char*, int>> values;
    int expectedCount;
};

TEST_F(SqliteOdbcFixture, ParametersByNameTwiceByNumberAndBesideDoubledColons)
{
    // Expected counts follow from the seeded ids 1 to 10000. LOW = 100 selects 100 to 109, which
    // is 10 rows. A = 5 and B = 50 match ids 5, 50 and 6, so 3 rows. :1 and :2 give 20 to 29, so
    // 10. TOP = 7 gives 7, and ids above 9990 give 10. A doubled colon that bound a parameter
    // would change or break these counts.
    const std::vector<ParamCase> cases = {
        {"a name used twice", "SELECT count(*) FROM many WHERE id >= :LOW AND id < :LOW + 10", {{"LOW", 100}}, 10},
        {"two names, one repeated", "SELECT count(*) FROM many WHERE id = :A OR id = :B OR id = :A + 1", {{"A", 5}, {"B", 50}}, 3},
        {"numbered", "SELECT count(*) FROM many WHERE id BETWEEN :1 AND :2", {{"1", 20}, {"2", 29}}, 10},
        // A switched-off block: its colons are doubled, so it binds nothing.
        {"doubled colon in a comment", "SELECT count(*) FROM many WHERE id <= :TOP /* AND name = ::NAME */", {{"TOP", 7}}, 7},
        {"doubled colon in a line comment", "SELECT count(*) FROM many\n-- WHERE made >= ::DATA\nWHERE id > :TOP", {{"TOP", 9990}}, 10},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        Query q(db_.get());
        q.setText(QString::fromUtf8(c.sql));
        for (const auto& [name, v] : c.values)
            q.bindInteger(QString::fromUtf8(name), v);
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Fields(0).AsInteger(), c.expectedCount);
    }
}

// A one-way cursor over all 10000 rows of many, which the test name says arrive across several
// fetch blocks; each row must come in order with its seeded values.
TEST_F(SqliteOdbcFixture, TenThousandRowsArriveInOrderAcrossBlocks)
{
    Query q(db_.get());
    q.setUnidirectional(true);
    q.setText(QStringLiteral("SELECT id, name, weight, made FROM many ORDER BY id"));
    q.Open();
    ASSERT_EQ(q.FieldCount(), 4);
    const FieldType types[] = {FieldType::Integer, FieldType::String, FieldType::Float, FieldType::DateTime};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q.Fields(i).DataType(), types[i]) << q.Fields(i).FieldName().toStdString();
    int expected = 0;
    int wrong = 0;
    for (; !q.Eof(); q.Next()) {
        ++expected;
        // Each value is rebuilt from the seeding formula for row N: name "row-N", weight N times
        // 0.5, and made at Julian day 2460000.5 + N/24, rounded to the second. Row 24, for
        // instance, is day 2460001.5. Dates are compared as formatted text to the second.
        const bool ok = q.Fields(0).AsInteger() == expected
                        && q.Fields(1).AsString() == QStringLiteral("row-%1").arg(expected)
                        && q.Fields(2).AsFloat() == expected * 0.5
                        && formatDateTime(q.Fields(3).AsDateTime()) == formatDateTime(roundToSecond(2460000.5 + expected / 24.0));
        // Every bad row is counted, but only the first three are printed, to keep the output
        // short.
        if (!ok && ++wrong <= 3)
            ADD_FAILURE() << "row " << expected << ": " << q.Fields(0).AsString().toStdString() << " "
                          << q.Fields(1).AsString().toStdString() << " " << q.Fields(3).AsString().toStdString();
    }
    EXPECT_EQ(expected, 10000);
    EXPECT_EQ(wrong, 0);
}

// A failure in the middle of a result: the rows before it, then the failure,
// and the same failure again to a reader that goes on (never an end of the
// rows, never the rows after it).
TEST_F(SqliteOdbcFixture, AFailureMidwayComesAfterTheRowsBeforeItAndStays)
{
    // SQLite keeps what it is given; the driver still reports VARCHAR(20).
    execDirect("UPDATE many SET name = name || printf('%.300c', 'x') WHERE id = 5000");
    // Stepped as it is fetched, the driver fails on SQLFetch itself.
    auto stepping = Session::defaultSession().openConnection(QStringLiteral("odbc:") + connectionString() + ";StepAPI=1", {});
    Database steppingDb(QStringLiteral("ODBC_STEP"));
    steppingDb.setHandle(stepping.get());
    struct Case {
        const char* name;
        Database* db;
        const char* sql;
        const char* failure;
        int rowsBefore;  // -1: as many as the driver had read ahead, fewer than 5000
    };
    // The update at 502 makes row 5000's name longer than 20 characters, so the first two cases
    // must deliver rows 1 to 4999 and then fail. The second adds a blob column to the same query.
    // In the third, json('x') fails at id 5000, and the rows delivered before it depend on how far
    // the driver had read.
    const Case cases[] = {
        {"a text wider than its column", db_.get(), "SELECT id, name FROM many ORDER BY id",
         "A value of column name is longer than the 20 characters the server declared for it", 4999},
        {"read row by row", db_.get(), "SELECT id, name, CAST(x'00' AS BLOB) b FROM many ORDER BY id",
         "A value of column name is longer than the 20 characters the server declared for it", 4999},
        {"an error on SQLFetch", &steppingDb, "SELECT id, CASE WHEN id = 5000 THEN json('x') ELSE 'n' END n FROM many",
         "malformed JSON", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query q(c.db);
        q.setUnidirectional(true);
        q.setText(QString::fromLatin1(c.sql));
        int rows = 0;
        QString message;
        try {
            for (q.Open(); !q.Eof(); q.Next()) {
                ++rows;
                // Ids must run 1, 2, 3 with no gap or repeat, so no row is skipped or delivered
                // twice around the failure.
                if (q.Fields(0).AsInteger() != rows)
                    ADD_FAILURE() << "row " << rows << " is id " << q.Fields(0).AsInteger();
                // No value wider than the declared 20 characters may reach the reader, not even a
                // cut-down form of row 5000.
                if (q.Fields(1).AsString().size() > 20)
                    ADD_FAILURE() << "row " << q.Fields(0).AsInteger() << " shown with " << q.Fields(1).AsString().size() << " characters";
            }
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(c.failure))) << message.toStdString();
        if (c.rowsBefore >= 0)
            EXPECT_EQ(rows, c.rowsBefore);
        else
            EXPECT_LT(rows, 5000);
        // A reader that calls Next after the failure must get the same error again and must not
        // see Eof, so the failure is never taken for the end of the rows.
        QString again;
        try {
            q.Next();
        } catch (const DbError& e) {
            again = e.message();
        }
        EXPECT_EQ(again, message);
        EXPECT_FALSE(q.Eof());
    }
    // The extra connection is closed here; the fixture's TearDown releases only its own.
    stepping->close();
}

TEST_F(SqliteOdbcFixture, NullsComeBackAsNullsOfTheirColumnType)
{
    // Only id is written, so every selected column of the row is null.
    execDirect("INSERT INTO kinds (id) VALUES (1)");
    Query q(db_.get());
    q.setText(QStringLiteral("SELECT n, f, s, d, b, note FROM kinds"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    for (int i = 0; i < q.FieldCount(); ++i) {
        EXPECT_TRUE(q.Fields(i).IsNull()) << q.Fields(i).FieldName().toStdString();
        // A null of any column type reads as an empty string through AsString.
        EXPECT_EQ(q.Fields(i).AsString(), QString()) << q.Fields(i).FieldName().toStdString();
    }
}

TEST_F(SqliteOdbcFixture, DmlReportsTheRowsItChanged)
{
    // The cases run in order on the same table. Ids 1 to 99 give 99 rows. Ids 9001 to 10000 give
    // 1000, and repeating that delete finds nothing, so it must report 0 rather than the previous
    // count.
    const std::pair<const char*, int64_t> cases[] = {
        {"UPDATE many SET weight = weight + 1 WHERE id < 100", 99},
        {"DELETE FROM many WHERE id > 9000", 1000},
        {"DELETE FROM many WHERE id > 9000", 0},
    };
    for (const auto& [sql, changed] : cases) {
        Query q(db_.get());
        q.setText(QString::fromUtf8(sql));
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), changed) << sql;
    }
}

}  // namespace
