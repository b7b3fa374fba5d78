// Oracle semantics the rewritten statements must keep, each checked by the
// rows a real SQLite database returns.
#include "DialectDb.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {
namespace {

// One statement together with the rows it must give; GivesOracleResult runs once for each case.
struct Case {
    // Becomes the test-name suffix through caseName, so it must be unique among the cases.
    const char* name;
    // Oracle text with '?' placeholders. DialectDb rewrites it for SQLite, and db.translated shows
    // the result.
    const char* sql;
    // Positional values for the '?' marks, in order: a QString, a double or a Date. An empty
    // QString binds a null, so in empty_bind_is_null S = ? matches nothing and only row 2, through
    // S IS NULL, is counted.
    std::vector<Bind> binds;
    QString expected;  // rows "a|b;c|d"
    // When set, it becomes the session's date format before the query. When null, the default
    // stays, under which a date prints like 13-DEC-24 and the text '01-DEC-24' reads as a date.
    const char* nlsDateFormat = nullptr;
};

// googletest prints a failing case as its SQL, so the message shows the statement itself.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.sql;
}

// KRELO.T: one row of each kind of value Oracle treats specially.
void fill(DialectDb& db)
{
    // The cases' KRELO.T is this table: the schema's dot becomes a double underscore in the SQLite
    // name. The columns are declared with Oracle type names.
    db.exec(QStringLiteral("CREATE TABLE KRELO__T (ID INTEGER PRIMARY KEY, N NUMBER, S VARCHAR2(20), D DATE)"));
    // n and s are SQL literal text spliced into the INSERT as written, so NULL and quoted strings
    // go in unchanged.
    const struct {
        int id;
        const char* n;
        const char* s;
        Date d;
        // Row 2 has an empty Date, so this flag, not d, decides that D is stored as NULL.
        bool nullDate;
    } data[] = {{1, "12.5", "'Ação'", date(2024, 12, 13, 10, 30), false},
                {2, "NULL", "NULL", {}, true},
                {3, "0.5", "'abc'", date(2024, 11, 1), false},
                {4, "100", "'ABC'", date(2023, 12, 31, 23, 59, 59), false}};
    // Dates are stored as their Julian day number with ten decimals. The last digit is 1e-10 day,
    // about 8.6 microseconds, so times to the second survive the round trip. Row 2 leaves every
    // column but ID null, and rows 3 and 4 hold "abc" in lower and upper case for the
    // case-sensitive tests.
    for (const auto& r : data)
        db.exec(QStringLiteral("INSERT INTO KRELO__T VALUES (%1, %2, %3, %4)")
                    .arg(r.id)
                    .arg(QLatin1String(r.n), QString::fromUtf8(r.s),
                         r.nullDate ? QStringLiteral("NULL") : QString::number(r.d.julian, 'f', 10)));
}

// Each case gets a fresh DialectDb, filled in SetUp before the test body, so a session change such
// as the date format never leaks into the next case.
class Semantics : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { fill(db); }
    DialectDb db;
};

TEST_P(Semantics, GivesOracleResult)
{
    const Case& c = GetParam();
    // The format must be set before the query, since reading text as a date and printing a date
    // both depend on it.
    if (c.nlsDateFormat)
        db.state.nlsDateFormat = QString::fromUtf8(c.nlsDateFormat);
    // Read as UTF-8 because cases hold accented letters and characters beyond U+FFFF, which must
    // reach the statement unchanged.
    const QString sql = QString::fromUtf8(c.sql);
    // Both forms of an analytic maximum over the whole selection give the same rows.
    for (const bool windowAggregates : {false, true}) {
        SCOPED_TRACE(windowAggregates ? "window aggregates on" : "window aggregates off");
        db.setWindowAggregates(windowAggregates);
        try {
            // joined() gives one string with cells split by '|', rows by ';' and null as NULL. On
            // a mismatch, the translated statements are printed one per line to show which rewrite
            // produced the rows.
            EXPECT_EQ(db.query(sql, c.binds).joined(), c.expected) << db.translated(sql).join(u'\n').toStdString();
        } catch (const db::DbError& e) {
            // A DbError from either pass fails the test with its message, and the loop still tries
            // the other pass.
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// Day/month/year format for the cases that read text as dates. With it, '01/12/2024' is 1
// December, so D < it keeps row 3 (01/11/2024) and row 4 (31/12/2023).
const char* const DMY = "DD/MM/YYYY";

// Expected rows follow Oracle. Nulls sort as the greatest value: N is 12.5, NULL, 0.5 and 100 for
// IDs 1 to 4, so ascending gives 3, 1, 4, 2. From row 4 (31/12/2023 23:59:59) to row 1 (13/12/2024
// 10:30:00) is 348 days less 48599 seconds, so 30067200 − 48599 = 30018601. NUMBER is decimal, so
// TRUNC(4.35, 2) stays 4.35 although the nearest double lies just below it. A bound text '0'
// equals 0 in DECODE, so every ID matches.
const Case cases[] = {
    // DECODE: null matches null; a column search value compares null-safe
    {"decode_null_matches_null", "SELECT ID, DECODE(S, NULL, 'vazio', 'abc', 'minusculo', S) FROM KRELO.T ORDER BY ID", {},
     QString::fromUtf8("1|Ação;2|vazio;3|minusculo;4|ABC")},
    {"decode_column_search", "SELECT DECODE(N, N, 'igual', 'diferente') FROM KRELO.T ORDER BY ID", {},
     rows({"igual", "igual", "igual", "igual"})},
    {"decode_bind_zero_selects_all", "SELECT ID FROM KRELO.T WHERE ID = DECODE(?, 0, ID, ?) ORDER BY ID",
     {QStringLiteral("0"), QStringLiteral("0")}, rows({"1", "2", "3", "4"})},
    {"decode_bind_selects_one", "SELECT ID FROM KRELO.T WHERE ID = DECODE(?, 0, ID, ?)", {3.0, 3.0}, rows({"3"})},
    {"decode_without_default", "SELECT DECODE(ID, 1, 'um') FROM KRELO.T WHERE ID <= 2 ORDER BY ID", {}, rows({"um", "NULL"})},
    // NVL and friends
    {"nvl", "SELECT NVL(N, 0), NVL(S, 'x'), NVL('', 'vazio') FROM KRELO.T WHERE ID = 2", {}, rows({"0|x|vazio"})},
    {"nvl2_coalesce", "SELECT NVL2(S, 'tem', 'nao'), COALESCE(S, TO_CHAR(N), 'z') FROM KRELO.T WHERE ID = 2", {},
     rows({"nao|z"})},
    // text functions
    {"lpad", "SELECT LPAD(ID, 3, ' '), LPAD(S, 2), LPAD('x', 0), LPAD(7, 3, '0') FROM KRELO.T WHERE ID = 1", {},
     QString::fromUtf8("  1|Aç|NULL|007")},
    {"lpad_rpad_ascii", "SELECT LPAD(-7, 4, '0'), LPAD('abc', 7, 'xy'), RPAD('abc', 6, 'xy'), LPAD('abcdef', 3), RPAD(12345, 2) FROM DUAL",
     {}, rows({"00-7|xyxyabc|abcxyx|abc|12"})},
    {"lpad_rpad_general", "SELECT LPAD('ab', 4, 'ç'), RPAD('ção', 5, '.'), LPAD('ab', 3.9, '*'), LPAD(2.5, 5, '0'), LPAD('x', '3', '-') FROM DUAL",
     {}, QString::fromUtf8("ççab|ção..|*ab|002.5|--x")},
    {"substr", "SELECT SUBSTR('abcdef', 0, 2), SUBSTR('abcdef', -2), SUBSTR('abc', 5), SUBSTR('abcdef', 2, 3), SUBSTR('abc', 2, 0) FROM DUAL",
     {}, rows({"ab|ef|NULL|bcd|NULL"})},
    {"substr_of_number", "SELECT SUBSTR(N, 1, 2), SUBSTR(N, 2) FROM KRELO.T WHERE ID = 3", {}, rows({".5|5"})},
    {"trim", "SELECT TRIM('  a b  '), NVL(TRIM('   '), 'nulo'), TRIM(LEADING '0' FROM '007') FROM DUAL", {},
     rows({"a b|nulo|7"})},
    {"length", "SELECT LENGTH(''), LENGTH(S), LENGTH(N) FROM KRELO.T WHERE ID IN (1, 3) ORDER BY ID", {},
     rows({"NULL|4|4", "NULL|3|2"})},
    {"upper_lower_unicode", "SELECT UPPER(S), LOWER(S), UPPER('é') FROM KRELO.T WHERE ID = 1", {},
     QString::fromUtf8("AÇÃO|ação|É")},
    {"instr", "SELECT INSTR('abcabc', 'c'), INSTR('abcabc', 'c', -1), INSTR('abcabc', 'c', 1, 2), INSTR('abc', 'z') FROM DUAL",
     {}, rows({"3|6|6|0"})},
    {"replace", "SELECT REPLACE('a-b-c', '-'), REPLACE('a-b', '-', '+') FROM DUAL", {}, rows({"abc|a+b"})},
    // LIKE is case-sensitive; _ is one character, accented or not
    {"like_case_sensitive", "SELECT ID FROM KRELO.T WHERE S LIKE 'A%' ORDER BY ID", {}, rows({"1", "4"})},
    {"like_underscore_one_character", "SELECT ID FROM KRELO.T WHERE S LIKE 'A_ão'", {}, rows({"1"})},
    {"like_upper_accented", "SELECT ID FROM KRELO.T WHERE UPPER(S) LIKE '%ÇÃ%'", {}, rows({"1"})},
    // || skips nulls and binds like + and -
    {"concat_nulls", "SELECT 'a' || NULL || 'b', NULL || NULL, S || N, S || '' FROM KRELO.T WHERE ID = 2", {},
     rows({"ab|NULL|NULL|NULL"})},
    {"concat_precedence", "SELECT 'a' || 4 / 2, 1 + 1 || 'x' FROM DUAL", {}, rows({"a2|2x"})},
    {"number_in_text", "SELECT 'v' || N FROM KRELO.T ORDER BY ID", {}, rows({"v12.5", "v", "v.5", "v100"})},
    {"to_char_number", "SELECT TO_CHAR(N), TO_CHAR(-N) FROM KRELO.T ORDER BY ID", {}, rows({"12.5|-12.5", "NULL|NULL", ".5|-.5", "100|-100"})},
    {"concat_bind", "SELECT '%' || ? || '%' FROM DUAL", {QStringLiteral("x")}, rows({"%x%"})},
    // exact division
    {"division", "SELECT 5 / 2, 4 / 2, ID / 4, 1 / ID FROM KRELO.T WHERE ID = 1", {}, rows({"2.5|2|0.25|1"})},
    {"division_by_column", "SELECT N / ID FROM KRELO.T WHERE ID = 4", {}, rows({"25"})},
    // Oracle's null ordering: nulls are the greatest
    {"nulls_last_ascending", "SELECT ID FROM KRELO.T ORDER BY N", {}, rows({"3", "1", "4", "2"})},
    {"nulls_first_descending", "SELECT ID FROM KRELO.T ORDER BY N DESC", {}, rows({"2", "4", "1", "3"})},
    {"nulls_explicit", "SELECT ID FROM KRELO.T ORDER BY N NULLS FIRST", {}, rows({"2", "3", "1", "4"})},
    // ... also for columns that may be null in only one branch or row
    {"nulls_last_union_null_first", "SELECT X FROM (SELECT NULL X FROM DUAL UNION ALL SELECT 1 FROM DUAL) ORDER BY X", {},
     rows({"1", "NULL"})},
    {"nulls_last_union_null_last", "SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL SELECT NULL FROM DUAL) ORDER BY X", {},
     rows({"1", "NULL"})},
    {"nulls_last_union_order_by_position", "SELECT 'b' FROM DUAL UNION SELECT NULL FROM DUAL UNION SELECT 'a' FROM DUAL ORDER BY 1", {},
     rows({"a", "b", "NULL"})},
    {"nulls_last_lag", "SELECT L FROM (SELECT LAG(7) OVER (ORDER BY ID) L FROM KRELO.T) ORDER BY L", {}, rows({"7", "7", "7", "NULL"})},
    // dates: days as numbers, TRUNC, formats
    {"date_plus_days", "SELECT D + 1, D - 0.5, D - D FROM KRELO.T WHERE ID = 3", {}, rows({"02/11/2024|31/10/2024 12:00:00|0"})},
    // a difference of dates is whole seconds, as Oracle keeps them
    {"date_difference_in_seconds",
     "SELECT (D - TO_DATE('13/12/2024 10:29:59', 'DD/MM/YYYY HH24:MI:SS')) * 86400, "
     "(D - TO_DATE('13/12/2024 10:29', 'DD/MM/YYYY HH24:MI')) * 24 * 60, "
     "D - TO_DATE('12/12/2024 22:30:00', 'DD/MM/YYYY HH24:MI:SS'), D - NULL FROM KRELO.T WHERE ID = 1",
     {}, rows({"1|1|0.5|NULL"})},
    {"date_difference_across_years", "SELECT (A.D - B.D) * 86400 FROM KRELO.T A, KRELO.T B WHERE A.ID = 1 AND B.ID = 4", {},
     rows({"30018601"})},
    {"trunc_date", "SELECT TRUNC(D), TRUNC(D, 'MM'), TRUNC(D, 'YYYY') FROM KRELO.T WHERE ID = 1", {},
     rows({"13/12/2024|01/12/2024|01/01/2024"})},
    // 13/12/2024 is a Friday; 1 January 2024 a Monday, 1 December a Sunday
    {"trunc_date_weeks", "SELECT TRUNC(D, 'IW'), TRUNC(D, 'WW'), TRUNC(D, 'W'), TRUNC(D, 'CC'), TRUNC(D, 'Q') FROM KRELO.T WHERE ID = 1", {},
     rows({"09/12/2024|09/12/2024|08/12/2024|01/01/2001|01/10/2024"})},
    {"trunc_date_weeks_at_edges", "SELECT TRUNC(D, 'IW'), TRUNC(D, 'WW'), TRUNC(D, 'W') FROM KRELO.T WHERE ID = 4", {},
     rows({"25/12/2023|31/12/2023|29/12/2023"})},
    {"to_char_date", "SELECT TO_CHAR(D, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(D, 'YY-MM-DD'), TO_CHAR(D, 'DD.MM.YYYY HH24:MI') FROM KRELO.T WHERE ID = 1",
     {}, rows({"13/12/2024 10:30:00|24-12-13|13.12.2024 10:30"})},
    {"to_date", "SELECT TO_DATE('05/03/2024 08:09:10', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('5-3-24', 'DD-MM-YY') FROM DUAL", {},
     rows({"05/03/2024 08:09:10|05/03/2024"})},
    {"to_date_bind", "SELECT TO_DATE(?, 'DD/MM/YYYY') FROM DUAL", {QStringLiteral("31/12/2023")}, rows({"31/12/2023"})},
    {"date_literal", "SELECT DATE '2024-02-29' + 1 FROM DUAL", {}, rows({"01/03/2024"})},
    {"add_months_last_day", "SELECT ADD_MONTHS(DATE '2024-01-31', 1), LAST_DAY(DATE '2023-02-10') FROM DUAL", {},
     rows({"29/02/2024|28/02/2023"})},
    {"date_range_with_binds", "SELECT ID FROM KRELO.T WHERE D BETWEEN ? AND ? + 0.99999 ORDER BY ID",
     {date(2024, 11, 1), date(2024, 12, 13)}, rows({"1", "3"})},
    // '' is null, as a literal and as a bound text
    {"empty_literal_is_null", "SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", {}, rows({"1"})},
    {"empty_bind_is_null", "SELECT COUNT(*) FROM KRELO.T WHERE S = ? OR S IS NULL", {QString()}, rows({"1"})},
    // analytic maximum over the whole selection
    {"max_over_all_rows", "SELECT ID, MAX(N) OVER () FROM KRELO.T ORDER BY ID", {}, rows({"1|100", "2|100", "3|100", "4|100"})},
    {"max_over_filtered_rows", "SELECT ID, LENGTH(MAX(ID) OVER ()) FROM KRELO.T WHERE ID < 3 ORDER BY ID", {}, rows({"1|1", "2|1"})},
    {"max_over_in_correlated_subquery",
     "SELECT A.ID, (SELECT MAX(B.N) OVER () FROM KRELO.T B WHERE B.ID = A.ID) FROM KRELO.T A WHERE A.ID < 3 ORDER BY 1", {},
     rows({"1|12.5", "2|NULL"})},
    {"min_over_with_outer_join",
     "SELECT A.ID, MIN(B.N) OVER (), MAX(A.N) OVER () FROM KRELO.T A, KRELO.T B WHERE A.ID + 2 = B.ID(+) ORDER BY 1", {},
     rows({"1|0.5|100", "2|0.5|100", "3|0.5|100", "4|0.5|100"})},
    {"count_over_partition", "SELECT ID, COUNT(*) OVER (PARTITION BY S IS NULL) FROM KRELO.T ORDER BY ID", {},
     rows({"1|3", "2|1", "3|3", "4|3"})},
    // implicit conversions: the text side becomes a number or a date
    {"number_column_text_bind", "SELECT ID FROM KRELO.T WHERE ID = ?", {QStringLiteral("003")}, rows({"3"})},
    {"number_column_text_literal", "SELECT ID FROM KRELO.T WHERE N < '13' ORDER BY ID", {}, rows({"1", "3"})},
    {"in_list_of_texts", "SELECT ID FROM KRELO.T WHERE ID IN ('1', '4') ORDER BY ID", {}, rows({"1", "4"})},
    {"date_column_text_literal", "SELECT ID FROM KRELO.T WHERE D < '01/12/2024' ORDER BY ID", {}, rows({"3", "4"}), DMY},
    {"date_column_default_format", "SELECT ID FROM KRELO.T WHERE D >= '01-DEC-24'", {}, rows({"1"})},
    {"date_in_like", "SELECT ID FROM KRELO.T WHERE UPPER(D) LIKE '%12/2024%'", {}, rows({"1"}), DMY},
    {"date_in_text", "SELECT D || '', LOWER(D) FROM KRELO.T WHERE ID = 1", {}, rows({"13/12/2024|13/12/2024"}), DMY},
    {"date_in_text_default_format", "SELECT D || '!' FROM KRELO.T WHERE ID = 1", {}, rows({"13-DEC-24!"})},
    {"subquery_number_text_bind", "SELECT X.K FROM (SELECT NVL(ID, 0) K FROM KRELO.T) X WHERE X.K = ?", {QStringLiteral("2")},
     rows({"2"})},
    // CASE and session values
    {"case_results", "SELECT CASE WHEN N > 50 THEN 'big' WHEN N IS NULL THEN '' ELSE 'small' END FROM KRELO.T ORDER BY ID", {},
     rows({"small", "NULL", "small", "big"})},
    {"simple_case", "SELECT CASE S WHEN 'abc' THEN 1 WHEN 'ABC' THEN 2 ELSE 0 END FROM KRELO.T ORDER BY ID", {},
     rows({"0", "0", "1", "2"})},
    {"user", "SELECT USER FROM DUAL", {}, rows({"KRELO_TESTE"})},
    {"numbers", "SELECT MOD(7, 3), ROUND(2.5), TRUNC(-2.7), TRUNC(2.567, 2), ABS(-3) FROM DUAL", {}, rows({"1|3|-2|2.56|3"})},
    // NUMBER is decimal: TRUNC and MOD work on the digits written, not on their binary neighbours
    {"trunc_decimal_places", "SELECT TRUNC(4.35, 2), TRUNC(0.29, 2), TRUNC(-0.29, 2), TRUNC(8.7, 1), TRUNC(2.999999999999999) FROM DUAL", {},
     rows({"4.35|0.29|-0.29|8.7|2"})},
    {"trunc_decimal_scale", "SELECT TRUNC(123.456, -1), TRUNC(0.07, 1), TRUNC(-5.5, -1), TRUNC(-123.456, 1), TRUNC(N, 1) FROM KRELO.T WHERE ID = 1", {},
     rows({"120|0|0|-123.4|12.5"})},
    {"trunc_bound_number", "SELECT TRUNC(?, 2) FROM DUAL", {1.15}, rows({"1.15"})},
    // text positions count characters, also those beyond U+FFFF (two UTF-16 units)
    {"substr_instr_characters",
     "SELECT SUBSTR('a\U0001F600b', -2), SUBSTR('a\U0001F600b', -2, 1), SUBSTR('a\U0001F600b', 2, 1), SUBSTR(?, 0 - 1), "
     "INSTR('a\U0001F600b\U0001F600', '\U0001F600', -1), INSTR('\U0001F600a', 'a', 1), INSTR('\U0001F600a\U0001F600a', 'a', 3), "
     "INSTR('\U0001F600\U0001F600b', 'b', -1, 1) FROM DUAL",
     {QString::fromUtf8("x\U0001F600")}, QString::fromUtf8("\U0001F600b|\U0001F600|\U0001F600|\U0001F600|4|2|4|3")},
    // GREATEST and LEAST compare in the type of their first argument
    {"greatest_in_first_type", "SELECT GREATEST('10', 9), LEAST('10', 9), GREATEST(9, '10'), GREATEST(S, 5), LEAST(N, '3') FROM KRELO.T WHERE ID = 3", {},
     rows({"9|10|10|abc|0.5"})},
    {"round_decimal", "SELECT ROUND(1234.5678, -2), ROUND(2.675, 2), ROUND(1.005, 2), ROUND(-2.5), ROUND(9.995, 2), ROUND(0.05, 1) FROM DUAL", {},
     rows({"1200|2.68|1.01|-3|10|0.1"})},
    {"round_scale", "SELECT ROUND(5678, -4), ROUND(4999, -4), ROUND(-0.4), ROUND(N, -1), ROUND(NULL, 1), ROUND(?, 1) FROM KRELO.T WHERE ID = 1", {QStringLiteral("0.25")},
     rows({"10000|0|0|10|NULL|0.3"})},
    {"mod_decimal", "SELECT MOD(0.7, 0.1), MOD(1, 0.1), MOD(0.3, 0.1), MOD(5.5, 2), MOD(-7.5, 2), MOD(7.5, -2), MOD(11, 0) FROM DUAL", {},
     rows({"0|0|0|1.5|-1.5|1.5|11"})},
    {"mod_integers", "SELECT MOD(-10, 3), MOD(10, -3), MOD(0, 5), MOD(123456789012, 1000) FROM DUAL", {},
     rows({"-1|1|0|12"})},
    // grouping, set operators and limits pass through
    {"group_by", "SELECT S IS NULL, COUNT(*) FROM KRELO.T GROUP BY S IS NULL ORDER BY 2", {}, rows({"1|1", "0|3"})},
    {"minus", "SELECT ID FROM KRELO.T MINUS SELECT ID FROM KRELO.T WHERE ID > 1", {}, rows({"1"})},
    {"union_order_by_name", "SELECT ID X FROM KRELO.T WHERE ID < 2 UNION ALL SELECT ID FROM KRELO.T WHERE ID = 4 ORDER BY X DESC", {},
     rows({"4", "1"})},
    {"fetch_first", "SELECT ID FROM KRELO.T ORDER BY ID FETCH FIRST 2 ROWS ONLY", {}, rows({"1", "2"})},
    {"with_clause", "WITH Q AS (SELECT ID, N FROM KRELO.T WHERE N IS NOT NULL) SELECT COUNT(*) FROM Q", {}, rows({"3"})},
    {"exists_correlated", "SELECT A.ID FROM KRELO.T A WHERE EXISTS (SELECT 1 FROM KRELO.T B WHERE B.ID = A.ID + 1) ORDER BY 1", {},
     rows({"1", "2", "3"})},
};

// Names each instance after its case, so a failure report says which statement failed.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Registers one test per entry in cases, each named Dialect/Semantics.GivesOracleResult/ followed
// by the case name.
INSTANTIATE_TEST_SUITE_P(Dialect, Semantics, ::testing::ValuesIn(cases), caseName);

}  // namespace
}  // namespace est30::dialect_test
