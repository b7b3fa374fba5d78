// Hostile statements on a real embedded connection: every one ends in a clean
// DbError with Oracle's message, never a stack overflow, an unbounded text,
// an infinite number, a year past 9999 or an undefined conversion.
#include "TestDatabase.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Parser.h"
#include "db/sqlite/dialect/SchemaInfo.h"
#include "db/sqlite/dialect/TreeDepth.h"

#include <gtest/gtest.h>

namespace {

using est30::db::DbError;
using est30::db::Query;
using est30::testing::TestDatabase;

// Converts the piece from UTF-8 once and repeats it n times, so repeat("NOT ", 3) gives "NOT NOT
// NOT ". An n of zero gives an empty string, which lets the generators below take any depth.
QString repeat(const char* piece, int n)
{
    return QString::fromUtf8(piece).repeated(n);
}

// The rows as "a|b;c|d", or "error: MESSAGE".
QString run(TestDatabase& db, const QString& sql)
{
    // Every outcome becomes one string, so a case compares rows and errors with a single check.
    // Only DbError is caught. Any other exception, a stack overflow or a hang still fails the test
    // rather than showing up as an error text.
    try {
        Query q(&db.database());
        q.setText(sql);
        // After trimming, any text that does not begin with SELECT, in any case, goes through
        // ExecSQL and yields "done". A statement that opens with WITH or "(" therefore takes this
        // path too, and the deep cases of that shape are expected to throw here instead.
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            q.ExecSQL();
            return QStringLiteral("done");
        }
        q.Open();
        QStringList rows;
        // Cells are read as text, with NULL for null, joined by "|" within a row and by ";"
        // between rows. Two rows of two columns give "1|a;2|b", and an empty result gives an empty
        // string.
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << (q.Fields(i).IsNull() ? QStringLiteral("NULL") : q.Fields(i).AsString());
            rows << cells.join(u'|');
        }
        return rows.join(u';');
    } catch (const DbError& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

// One TestDatabase serves every test of the suite. It is created in SetUpTestSuite and deleted in
// TearDownTestSuite. Statements run by one case can leave rows that a later case sees.
class Hostile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = new TestDatabase(QStringLiteral("HOSTIL")); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static TestDatabase* db;
};
TestDatabase* Hostile::db = nullptr;

// The label is printed when a case fails, so one broken recursive path can be told from the rest.
struct Deep {
    const char* path;
    QString sql;
};

// Each recursive path of the parser, far past its limit.
std::vector<Deep> tooDeep()
{
    // Each depth lies well above the depths the next test shows still translating (199 to 390), so
    // every statement must reach the nesting check. The list covers a query, a block, INSERT,
    // UPDATE and DELETE, and each kind of node that nests.
    return {
        {"NOT chain", "SELECT 1 FROM DUAL WHERE " + repeat("NOT ", 15000) + "1 = 1"},
        {"nested BEGIN blocks", repeat("BEGIN ", 5000) + "NULL; " + repeat("END; ", 5000)},
        {"parentheses", "SELECT " + repeat("(", 20000) + "1" + repeat(")", 20000) + " FROM DUAL"},
        {"scalar subqueries", "SELECT " + repeat("(SELECT ", 3000) + "1" + repeat(" FROM DUAL)", 3000) + " FROM DUAL"},
        {"inline views", "SELECT * FROM " + repeat("(SELECT * FROM ", 3000) + "DUAL" + repeat(")", 3000)},
        {"parenthesised set branches", repeat("(", 5000) + "SELECT 1 FROM DUAL" + repeat(")", 5000)},
        {"WITH inside WITH", repeat("WITH A AS (", 3000) + "SELECT 1 X FROM DUAL" + repeat(") SELECT X FROM A", 3000)},
        {"EXISTS", "SELECT 1 FROM DUAL WHERE " + repeat("EXISTS (SELECT 1 FROM DUAL WHERE ", 3000) + "1 = 1" + repeat(")", 3000)},
        {"IN subqueries", "SELECT 1 FROM DUAL WHERE 1 IN " + repeat("(SELECT 1 FROM DUAL WHERE 1 IN ", 3000) + "(1)" + repeat(")", 3000)},
        {"CASE", "SELECT " + repeat("CASE WHEN 1 = 1 THEN ", 5000) + "1" + repeat(" END", 5000) + " FROM DUAL"},
        {"function calls", "SELECT " + repeat("NVL(", 5000) + "1" + repeat(", 2)", 5000) + " FROM DUAL"},
        {"unary minus", "SELECT " + repeat("- ", 20000) + "1 FROM DUAL"},
        {"concatenation", "SELECT 'a'" + repeat(" || 'a'", 20000) + " FROM DUAL"},
        {"multiplication", "SELECT 1" + repeat(" * 1", 20000) + " FROM DUAL"},
        {"AND in parentheses", "SELECT 1 FROM DUAL WHERE " + repeat("(1 = 1 AND ", 5000) + "1 = 1" + repeat(")", 5000)},
        {"window in window", "SELECT " + repeat("MAX(", 3000) + "1" + repeat(") OVER ()", 3000) + " FROM DUAL"},
        {"ORDER BY", "SELECT 1 X FROM DUAL ORDER BY " + repeat("(", 20000) + "X" + repeat(")", 20000)},
        {"INSERT values", "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (" + repeat("(", 20000) + "1" + repeat(")", 20000) + ")"},
        {"UPDATE SET", "UPDATE KRELO_PCP.PALLET SET ID_PALLET = " + repeat("- ", 20000) + "1"},
        {"DELETE WHERE", "DELETE KRELO_PCP.PALLET WHERE " + repeat("NOT ", 15000) + "1 = 1"},
    };
}

TEST_F(Hostile, DeepStatementsEndInAnError)
{
    // All paths run in one test with EXPECT, so one failing path does not hide the others. The
    // output is cut to 200 characters so that a long result stays readable.
    for (const Deep& d : tooDeep()) {
        const QString out = run(*db, d.sql);
        EXPECT_TRUE(out.startsWith(QLatin1String("error: unsupported in the embedded database: statement nested more than")))
            << d.path << ": " << out.left(200).toStdString();
    }
}

// The translation alone, as the driver makes it (no catalogue, no table known).
QString translate(const QString& sql)
{
    using namespace est30::db::sqlite;
    // The SchemaInfo has no database and the Catalog is empty, so no table is known. The statement
    // is parsed and emitted but never run, and any DbError from the parser or the emitter reaches
    // the caller.
    dialect::SchemaInfo schema(nullptr);
    dialect::Parser parser(sql);
    const dialect::Statement st = parser.parseStatement();
    dialect::Emitter emitter(Catalog(), schema, sql, false);
    return emitter.translate(st).statements.join(u'\n');
}

// Just inside the limit the same shapes translate; at a depth SQLite's own
// parser takes, they run and give Oracle's rows.
TEST_F(Hostile, StatementsInsideTheLimitTranslateAndRun)
{
    // Each shape is a generator of the statement at a given depth. The statement at "deepest" only
    // has to translate. At depth 10 it also runs, and its rows are compared. For the NOT chain, an
    // odd count picks "1 = 2", so the WHERE is always true: ten NOTs around "1 = 1", or three
    // around "1 = 2".
    const struct {
        const char* path;
        QString (*sql)(int);
        int deepest;  // translated, not run
        const char* rows;  // at depth 10
    } cases[] = {
        {"NOT chain", [](int n) { return "SELECT 1 FROM DUAL WHERE " + repeat("NOT ", n) + "1 = " + (n % 2 ? "2" : "1"); }, 390, "1"},
        {"nested blocks", [](int n) { return repeat("BEGIN ", n) + "NULL; " + repeat("END; ", n); }, 390, "done"},
        {"parentheses", [](int n) { return "SELECT " + repeat("(", n) + "1" + repeat(")", n) + " FROM DUAL"; }, 390, "1"},
        {"scalar subqueries", [](int n) { return "SELECT " + repeat("(SELECT ", n) + "7" + repeat(" FROM DUAL)", n) + " FROM DUAL"; }, 190, "7"},
        {"inline views", [](int n) { return "SELECT * FROM " + repeat("(SELECT * FROM ", n) + "DUAL" + repeat(")", n); }, 390, "X"},
        {"CASE", [](int n) { return "SELECT " + repeat("CASE WHEN 1 = 1 THEN ", n) + "3" + repeat(" END", n) + " FROM DUAL"; }, 190, "3"},
        {"function calls", [](int n) { return "SELECT " + repeat("NVL(", n) + "4" + repeat(", 2)", n) + " FROM DUAL"; }, 190, "4"},
        {"unary minus", [](int n) { return "SELECT " + repeat("- ", n) + "5 FROM DUAL"; }, 390, "5"},
        {"EXISTS", [](int n) { return "SELECT 6 FROM DUAL WHERE " + repeat("EXISTS (SELECT 1 FROM DUAL WHERE ", n) + "1 = 1" + repeat(")", n); }, 190, "6"},
        // Four tree levels per two of nesting: this one overflowed the
        // emitter's stack under the address sanitizer before expr() was split.
        {"OR, AND, NOT and = around parentheses",
         [](int n) { return "SELECT 8 FROM DUAL WHERE " + repeat("(1 = 1 OR 1 = 1 AND NOT 1 = ", n) + "1" + repeat(")", n); }, 199, "8"},
    };
    for (const auto& c : cases) {
        // Translation alone is checked at the deepest depth. Running it would also depend on
        // SQLite's own parser limits.
        EXPECT_NO_THROW(translate(c.sql(c.deepest))) << c.path;
        // A small depth, run against the shared database, shows that the translated shape still
        // gives the expected row.
        EXPECT_EQ(run(*db, c.sql(10)), QString::fromUtf8(c.rows)) << c.path;
    }
    // A flat chain of 300 concatenations stays far below any depth limit and must give "a"
    // followed by 300 "b".
    EXPECT_EQ(run(*db, "SELECT 'a'" + repeat(" || 'b'", 300) + " FROM DUAL"), "a" + QString(300, u'b'));
}

// The emitter and its helpers walk trees recursively; a tree built by other
// means than the parser is measured first and refused.
TEST(EmitterDepth, ATreeTooDeepIsRefusedBeforeItIsWalked)
{
    using namespace est30::db::sqlite;
    using namespace est30::db::sqlite::dialect;
    // Builds a Number leaf "1" wrapped in depth Not nodes, each holding the one below as its only
    // argument. The result is the outermost NOT, so the chain has depth + 1 nodes.
    auto deepNot = [](int depth) {
        auto leaf = std::make_shared<Expr>();
        leaf->kind = Expr::Kind::Number;
        leaf->text = QStringLiteral("1");
        ExprPtr e = leaf;
        for (int i = 0; i < depth; ++i) {
            auto n = std::make_shared<Expr>();
            n->kind = Expr::Kind::Not;
            n->args.push_back(e);
            e = n;
        }
        return e;
    };
    // Wraps the given condition as the WHERE of a one-core SELECT 1 FROM DUAL, built directly so
    // that no parser depth check applies.
    auto statement = [](ExprPtr where) {
        Statement st;
        st.kind = Statement::Kind::Query;
        st.query = std::make_shared<dialect::Query>();
        SelectCore core;
        SelectItem item;
        item.expr = std::make_shared<Expr>();
        item.expr->kind = Expr::Kind::Number;
        item.expr->text = QStringLiteral("1");
        core.items.push_back(item);
        FromItem from;
        from.first.name = {{QStringLiteral("DUAL"), false}};
        core.from.push_back(from);
        core.where = std::move(where);
        st.query->cores.push_back(core);
        return st;
    };
    // Unlinked node by node: a recursive destructor would overflow too.
    auto release = [](ExprPtr e) {
        // Walks down the first argument, clearing each node's arguments while holding the child,
        // so each node is freed on its own without a recursive destructor. The loop stops at a
        // leaf, or at a node still held elsewhere. That is why it runs only after the Statement
        // that shares the chain has left its scope.
        while (e && e.use_count() == 1 && !e->args.empty()) {
            ExprPtr child = e->args[0];
            e->args.clear();
            e = child;
        }
    };
    Catalog catalog;
    SchemaInfo schema(nullptr);
    const QString source = QStringLiteral("SELECT 1 FROM DUAL");

    // Ten levels under the limit, so the measured depth, with the three levels the existing
    // comment counts, stays at most kMaxTreeDepth - 7. The emitter must accept it.
    ExprPtr fine = deepNot(kMaxTreeDepth - 10);
    {
        const Statement st = statement(fine);
        EXPECT_EQ(treeDepth(st), kMaxTreeDepth - 10 + 3);  // the statement, its query, the NOTs and their leaf
        Emitter emitter(catalog, schema, source, false);
        EXPECT_NO_THROW(emitter.translate(st));
    }
    release(std::move(fine));

    // 200,000 levels. The emitter has to measure the tree and throw DbError before walking it. A
    // recursive walk at this depth would overflow the stack instead of throwing.
    ExprPtr deep = deepNot(200000);
    {
        const Statement st = statement(deep);
        Emitter emitter(catalog, schema, source, false);
        EXPECT_THROW(emitter.translate(st), DbError);
    }
    release(std::move(deep));
}

// The name becomes the gtest parameter name, so it must be unique and use only letters, digits and
// underscores.
struct Case {
    const char* name;
    QString sql;
    QString expected;  // rows, or "error: " and the start of the message
};

// Failure messages show only the case name, not SQL that can run to thousands of characters.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits Hostile to share its static database and its suite setup and teardown. Each case
// arrives through GetParam.
class Limits : public Hostile, public ::testing::WithParamInterface<Case> {};

TEST_P(Limits, GiveOracleResultsOrErrors)
{
    const Case& c = GetParam();
    const QString out = run(*db, c.sql);
    // An expected error is matched as a prefix of the output, and rows are matched exactly. This
    // lets one constant cover all errors of a kind.
    if (c.expected.startsWith(QLatin1String("error: ")))
        EXPECT_TRUE(out.startsWith(c.expected)) << out.left(300).toStdString();
    else
        EXPECT_EQ(out, c.expected);
}

// Shared expected prefixes for the three limits: text length, number range and year range.
const QString kTooLong = QStringLiteral("error: ORA-01489: result of string concatenation is too long");
const QString kOverflow = QStringLiteral("error: ORA-01426: numeric overflow");
const QString kYear = QStringLiteral("error: ORA-01841: (full) year must be between -4713 and +9999, and not be 0");

// X doubled at every level of inline view: 4,000 bytes times 2^levels.
QString doubling(int levels)
{
    // The innermost view holds 4,000 "a"; each level selects X || X, doubling it. So doubling(3)
    // gives 32,000 characters, doubling(4) gives 64,000 and doubling(8) gives 1,024,000, the
    // values the cases below compare against.
    return repeat("(SELECT X || X X FROM ", levels) + "(SELECT '" + repeat("a", 4000) + "' X FROM DUAL)" + repeat(")", levels);
}

// Each entry is a name, an Oracle statement, and either the exact rows or an error prefix.
// twenty_digit_literal and to_number_22_digits expect the value kept to fifteen significant
// digits, as their outputs show. The year cases reach past 9999 by adding days, months or an
// overflowing number to a date.
const Case cases[] = {
    // texts: every function that builds one stops at 32,767 bytes
    {"replace_too_long", "SELECT LENGTH(REPLACE(RPAD('a', 30000, 'a'), 'a', 'aa')) FROM DUAL", kTooLong},
    {"replace_within", "SELECT LENGTH(REPLACE(RPAD('a', 16000, 'a'), 'a', 'aa')) FROM DUAL", "32000"},
    {"replace_bomb", "SELECT LENGTH(REPLACE(REPLACE(RPAD('x', 4000, 'x'), 'x', RPAD('y', 4000, 'y')), 'y', RPAD('z', 4000, 'z'))) FROM DUAL",
     kTooLong},
    {"lpad_too_long", "SELECT LENGTH(LPAD('x', 40000)) FROM DUAL", kTooLong},
    {"rpad_too_long", "SELECT LENGTH(RPAD('x', 40000, 'ç')) FROM DUAL", kTooLong},
    {"lpad_huge_width", "SELECT LPAD('x', 1E20) FROM DUAL", kTooLong},
    {"rpad_within", "SELECT LENGTH(RPAD('x', 32767, 'y')) FROM DUAL", "32767"},
    {"concat_too_long", "SELECT LENGTH(RPAD('a', 20000, 'a') || RPAD('b', 20000, 'b')) FROM DUAL", kTooLong},
    {"concat_function_too_long", "SELECT LENGTH(CONCAT(RPAD('a', 20000, 'a'), RPAD('b', 20000, 'b'))) FROM DUAL", kTooLong},
    {"native_concat_doubling", "SELECT LENGTH(X) FROM " + doubling(13), kTooLong},
    {"native_concat_within", "SELECT LENGTH(X) FROM " + doubling(8), "1024000"},
    {"upper_too_long", "SELECT LENGTH(UPPER(X)) FROM " + doubling(4), kTooLong},
    {"lower_too_long", "SELECT LENGTH(LOWER(X)) FROM " + doubling(4), kTooLong},
    {"initcap_too_long", "SELECT LENGTH(INITCAP(X)) FROM " + doubling(4), kTooLong},
    {"upper_within", "SELECT LENGTH(UPPER(X)) FROM " + doubling(3), "32000"},
    {"to_char_format_too_long", "SELECT LENGTH(TO_CHAR(SYSDATE, RPAD('DD', 30000, ' MONTH'))) FROM DUAL", kTooLong},
    {"substr_huge_position", "SELECT SUBSTR('abc', 1E20), SUBSTR('abc', -1E20), SUBSTR('abc', 2, 1E30) FROM DUAL", "NULL|NULL|bc"},
    {"instr_huge_position", "SELECT INSTR('abc', 'b', 1E20), INSTR('abc', 'b', -1E20) FROM DUAL", "0|0"},
    // a minus before a negative operand is not the start of a comment
    {"double_minus", "SELECT - -5, 3 - -2, -(-1), - - - 4 FROM DUAL", "5|5|1|-4"},
    // numbers: Oracle's NUMBER holds magnitudes below 1E126
    {"thousand_digit_literal", "SELECT 1" + repeat("0", 999) + " FROM DUAL", kOverflow},
    {"literal_beyond_number", "SELECT 1E126 FROM DUAL", kOverflow},
    {"twenty_digit_literal", "SELECT 12345678901234567890 FROM DUAL", "12345678901234600000"},
    {"power_overflow", "SELECT POWER(10, 400) FROM DUAL", kOverflow},
    {"power_within", "SELECT POWER(2, 10), POWER(4, 0.5) FROM DUAL", "1024|2"},
    {"power_of_negative_fraction", "SELECT POWER(-8, 0.5) FROM DUAL", "error: ORA-01428: argument '-8' is out of range"},
    {"exp_overflow", "SELECT EXP(1000) FROM DUAL", kOverflow},
    {"sqrt_negative", "SELECT SQRT(-1) FROM DUAL", "error: ORA-01428: argument '-1' is out of range"},
    {"ln_zero", "SELECT LN(0) FROM DUAL", "error: ORA-01428: argument '0' is out of range"},
    {"multiplication_overflow", "SELECT 1E100 * 1E100 * 1E100 * 1E100 FROM DUAL", kOverflow},
    {"to_number_22_digits", "SELECT TO_NUMBER('1234567890123456789012') FROM DUAL", "1234567890123460000000"},
    {"to_number_beyond", "SELECT TO_NUMBER('1E200') FROM DUAL", kOverflow},
    {"trunc_huge_places", "SELECT TRUNC(1.5, 400), TRUNC(15, -400) FROM DUAL", "1.5|0"},
    // dates: years 1 to 9999
    {"add_months_int_max", "SELECT ADD_MONTHS(SYSDATE, 2147483647) FROM DUAL", kYear},
    {"add_months_huge", "SELECT ADD_MONTHS(SYSDATE, -1E30) FROM DUAL", kYear},
    {"add_months_last_year", "SELECT ADD_MONTHS(TO_DATE('15/01/9999', 'DD/MM/YYYY'), 11) FROM DUAL", "15/12/9999"},
    {"day_after_9999", "SELECT LAST_DAY(TO_DATE('31/12/9999', 'DD/MM/YYYY')) + 1 FROM DUAL", kYear},
    {"last_second", "SELECT TO_DATE('31/12/9999', 'DD/MM/YYYY') + 86399 / 86400 FROM DUAL", "31/12/9999 23:59:59"},
    {"day_before_year_1", "SELECT DATE '0001-01-01' - 1 FROM DUAL", kYear},
    {"infinite_date", "SELECT SYSDATE + 1E100 * 1E100 * 1E100 * 1E100 FROM DUAL", kYear},
    {"to_char_of_year_10000", "SELECT TO_CHAR(TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1, 'YYYY') FROM DUAL", kYear},
    {"date_in_text_of_year_10000", "SELECT 'd' || (TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1) FROM DUAL", kYear},
    {"trunc_of_infinite_date", "SELECT TRUNC(SYSDATE + 1E100 * 1E100 * 1E100 * 1E100, 'MM') FROM DUAL", kYear},
    {"to_date_year_0", "SELECT TO_DATE('01/01/0000', 'DD/MM/YYYY') FROM DUAL", kYear},
    {"traceability_code_of_infinite_date",
     "SELECT KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, 2, SYSDATE + 1E100 * 1E100 * 1E100 * 1E100) FROM DUAL", kYear},
    {"traceability_code_of_year_10000",
     "SELECT KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, 2, TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1) FROM DUAL", kYear},
    {"traceability_code_of_last_day",
     "SELECT KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, 2, TO_DATE('31/12/9999', 'DD/MM/YYYY')) FROM DUAL",
     "BR000299991231001"},
};

// Gives each instance its case name as suffix, e.g.
// Dialect/Limits.GiveOracleResultsOrErrors/replace_bomb.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// One test instance per entry of cases, in table order.
INSTANTIATE_TEST_SUITE_P(Dialect, Limits, ::testing::ValuesIn(cases), caseName);

}  // namespace
