/*
 * Tests the text helpers of the ODBC layer. They cover credentials merged into a connection
 * string, passwords masked for display, the data-source name picked out of a string, and bracketed
 * vendor tags dropped from server messages. A second group maps server column types and scales to
 * the layer's field types. It also round-trips a server timestamp through the Julian-day double
 * kept by the layer under a fixed local zone. Every test is table-driven and prints the input that
 * failed.
 */
#include "db/odbc/ConnectionString.h"
#include "db/odbc/OdbcCursor.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcParameters.h"

#include <QFile>
#include <gtest/gtest.h>

#include <ctime>

using namespace est30::db;
using namespace est30::db::odbc;

namespace {

// One row of the credentials table: the string as written, the user and password from the
// settings, and the exact string expected back.
struct CredentialCase {
    const char* input;
    const char* user;
    const char* password;
    const char* expected;
};

TEST(ConnectionString, CredentialsAreAppendedQuotedWhenNeeded)
{
    // Empty settings leave the string's own UID and PWD alone. A value that starts with a space or
    // holds ';', '{' or '}' is wrapped in braces, and each '}' inside is doubled: "x}y{" becomes
    // "{x}}y{}". Surrounding blanks and a trailing ';' are trimmed.
    const CredentialCase cases[] = {
        {"DSN=KRELO", "scott", "tiger", "DSN=KRELO;UID=scott;PWD=tiger"},
        {"DSN=KRELO;", "scott", "tiger", "DSN=KRELO;UID=scott;PWD=tiger"},
        {"  DSN=KRELO  ", "", "", "DSN=KRELO"},
        {"DSN=KRELO", "scott", "", "DSN=KRELO;UID=scott"},
        {"DSN=KRELO", "scott", "a;b", "DSN=KRELO;UID=scott;PWD={a;b}"},
        {"DSN=KRELO", "scott", "x}y{", "DSN=KRELO;UID=scott;PWD={x}}y{}"},
        {"DSN=KRELO", "scott", " pad", "DSN=KRELO;UID=scott;PWD={ pad}"},
        // The settings win over credentials written in the string.
        {"DSN=KRELO;UID=old;PWD=stale;Dbq=X", "scott", "tiger", "DSN=KRELO;Dbq=X;UID=scott;PWD=tiger"},
        {"DSN=KRELO;uid=old;Password={st;ale}", "scott", "tiger", "DSN=KRELO;UID=scott;PWD=tiger"},
        {"DSN=KRELO;UID=own;PWD=ownpw", "", "", "DSN=KRELO;UID=own;PWD=ownpw"},
        // The string's own password under the standard keyword, however written.
        {"DSN=KRELO;UID=own;pwd=ownpw", "", "", "DSN=KRELO;UID=own;PWD=ownpw"},
        {"DSN=KRELO;Password = {own;pw};UID=own", "", "", "DSN=KRELO;PWD={own;pw};UID=own"},
    };
    // The password is streamed with the input so the failing case can be found in the output.
    for (const CredentialCase& c : cases)
        EXPECT_EQ(withCredentials(QString::fromUtf8(c.input), {QString::fromUtf8(c.user), QString::fromUtf8(c.password)}),
                  QString::fromUtf8(c.expected))
            << c.input << " / " << c.password;
}

TEST(ConnectionString, RedactedFormHidesEveryPasswordAndKeepsTheRest)
{
    // A braced value is masked as a whole, up to its closing brace, even when a doubled "}}" and a
    // ';' sit inside it, and the keyword keeps its own spelling ("pwd", "Password").
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=KRELO;UID=scott;PWD=tiger", "DSN=KRELO;UID=scott;PWD=***"},
        {"Driver={Oracle 19 ODBC driver};Dbq=PLANT;Password={a;b}}c};UID=x", "Driver={Oracle 19 ODBC driver};Dbq=PLANT;Password=***;UID=x"},
        {"pwd=secret", "pwd=***"},
        {"DSN=KRELO", "DSN=KRELO"},
    };
    for (const auto& [input, expected] : cases) {
        const QString shown = redacted(QString::fromUtf8(input));
        EXPECT_EQ(shown, QString::fromUtf8(expected)) << input;
        // Besides the exact text, no fragment of any password may survive, including the text
        // around the doubled brace.
        EXPECT_FALSE(shown.contains(QLatin1String("tiger")) || shown.contains(QLatin1String("secret")) || shown.contains(QLatin1String("b}c")));
    }
}

TEST(ConnectionString, DataSourceNameIsTheDsnOrTheDriver)
{
    // Keywords match in any case. An unbraced Driver value ends at the first ';', and a string
    // with neither DSN nor Driver gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=KRELO;UID=x", "KRELO"},
        {"uid=x;dsn=PLANT", "PLANT"},
        {"Driver={Oracle 19 ODBC driver};Dbq=PLANT", "Oracle 19 ODBC driver"},
        {"Driver=/usr/lib/libsqlite3odbc.so;Database=/tmp/a;b", "/usr/lib/libsqlite3odbc.so"},
        {"Database=/tmp/a", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(dataSourceName(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST(OdbcDiagnostics, VendorTagsAreDroppedFromServerMessages)
{
    // Only bracketed tags at the start are removed. An opening bracket with no closing one leaves
    // the message unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"[Oracle][ODBC][Ora]ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist"},
        {"[unixODBC][Driver Manager]Data source name not found", "Data source name not found"},
        {"no such table: X", "no such table: X"},
        {"[unclosed tag", "[unclosed tag"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(withoutVendorTags(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

}  // namespace

namespace {

// Oracle reports NUMBER(p) as an exact numeric of scale 0, NUMBER(p,s) with its
// scale, DATE as a timestamp; the SQLite driver does not report these shapes.
TEST(OdbcColumnTypes, ServerTypesMapToTheLayersFieldTypes)
{
    struct Case {
        SQLSMALLINT sqlType;
        SQLSMALLINT scale;
        FieldType expected;
    };
    // For DECIMAL and NUMERIC only scale 0 gives Integer; any other scale, negative ones included,
    // gives Float. Date and timestamp types both become DateTime, and wide, long and narrow
    // character types all become String.
    const Case cases[] = {
        {SQL_DECIMAL, 0, FieldType::Integer},  {SQL_NUMERIC, 0, FieldType::Integer},
        {SQL_DECIMAL, 2, FieldType::Float},    {SQL_NUMERIC, -127, FieldType::Float},
        {SQL_DOUBLE, 0, FieldType::Float},     {SQL_FLOAT, 0, FieldType::Float},
        {SQL_INTEGER, 0, FieldType::Integer},  {SQL_BIGINT, 0, FieldType::Integer},
        {SQL_TYPE_TIMESTAMP, 0, FieldType::DateTime}, {SQL_TYPE_DATE, 0, FieldType::DateTime},
        {SQL_WVARCHAR, 0, FieldType::String},  {SQL_VARCHAR, 0, FieldType::String},
        {SQL_WLONGVARCHAR, 0, FieldType::String}, {SQL_CHAR, 0, FieldType::String},
        {SQL_LONGVARBINARY, 0, FieldType::Blob}, {SQL_VARBINARY, 0, FieldType::Blob},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldTypeFor(c.sqlType, c.scale), c.expected) << "SQL type " << c.sqlType << " scale " << c.scale;
}

// A server DATE inside the local zone's summer-time gap (01:30 on Lisbon's
// last Sunday of March) is bound and read back as the server wrote it.
TEST(OdbcTimestamps, AReadingInsideTheLocalSummerTimeGapIsKept)
{
    // Without the zone file the zone cannot be set, so the test is skipped rather than failed.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Lisbon")))
        GTEST_SKIP() << "no time-zone data for Europe/Lisbon (package tzdata)";
    // The caller's TZ is saved, and told apart from an unset one through isNull, so it can be put
    // back at the end.
    const QByteArray zoneBefore = qgetenv("TZ");
    qputenv("TZ", "Europe/Lisbon");
    // tzset makes the C library reread TZ; without it the local-time conversions would keep the
    // previous zone.
    tzset();
    // Fields are year, month, day, hour, minute, second and fraction.
    const SQL_TIMESTAMP_STRUCT gap{2024, 3, 31, 1, 30, 15, 0};
    const double jd = fromTimestamp(gap);
    EXPECT_EQ(formatDateTime(jd), QStringLiteral("31/03/2024 01:30:15"));
    const SQL_TIMESTAMP_STRUCT back = toTimestamp(jd);
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 31);
    EXPECT_EQ(back.hour, 1);
    EXPECT_EQ(back.minute, 30);
    EXPECT_EQ(back.second, 15);
    // Only EXPECT checks come before this point, so a failed check never skips the restore and
    // later tests still see the original zone.
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
}

}  // namespace
