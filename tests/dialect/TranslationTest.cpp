// What the driver relies on besides rows: the kind of each statement, the
// parameter ordinals, Oracle's names for result columns, the column types the
// statement itself knows, the cache, and clear refusals of what the embedded
// database does not run.
#include "DialectDb.h"
#include "Plant.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {
namespace {

using db::FieldType;
using db::sqlite::Translation;

// Each text is only translated, not run. The count is of statements the translation will run: a
// block's NULL is dropped, a nested BEGIN ... END is flattened into its parent, and a trailing "/"
// line is accepted. SET ROLE and transaction control translate to no statements at all. Lower-case
// keywords and a final semicolon give the same kinds as upper case.
TEST(Kinds, EachStatementGetsItsKind)
{
    DialectDb db;
    const struct {
        const char* sql;
        Translation::Kind kind;
        int statements;
    } cases[] = {
        {"SELECT 1 FROM DUAL", Translation::Kind::Query, 1},
        {"WITH X AS (SELECT 1 A FROM DUAL) SELECT A FROM X", Translation::Kind::Query, 1},
        {"(SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)", Translation::Kind::Query, 1},
        {"select * from krelo.krelo_session;", Translation::Kind::Query, 1},
        {"INSERT INTO KRELO.KRELO_SESSION (NAME, N_VALUE) VALUES ('a', 1)", Translation::Kind::Dml, 1},
        {"UPDATE KRELO.KRELO_SESSION S SET S.C_VALUE = 'x' WHERE S.NAME = 'a'", Translation::Kind::Dml, 1},
        {"DELETE FROM KRELO.KRELO_SESSION", Translation::Kind::Dml, 1},
        {"delete krelo.krelo_session where name like '*BDE*%'", Translation::Kind::Dml, 1},
        {"BEGIN KRELO.SET_NLS_PARAMETERS; END;", Translation::Kind::Block, 1},
        {"BEGIN KRELO.SET_NLS_PARAMETERS(); NULL; KRELO.PKG_KRELO.SET_EMPRESA(1); END;\n/", Translation::Kind::Block, 2},
        {"BEGIN BEGIN KRELO.SET_NLS_PARAMETERS; END; DELETE KRELO.KRELO_SESSION; END;", Translation::Kind::Block, 2},
        {"SET ROLE KRELO_USER IDENTIFIED BY X", Translation::Kind::SetRole, 0},
        {"COMMIT", Translation::Kind::Transaction, 0},
        {"rollback work;", Translation::Kind::Transaction, 0},
        {"SAVEPOINT antes_da_carga", Translation::Kind::Transaction, 0},
        {"ROLLBACK TO SAVEPOINT antes_da_carga", Translation::Kind::Transaction, 0},
    };
    for (const auto& c : cases) {
        const Translation& t = db.translation(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.kind, c.kind) << c.sql;
        EXPECT_EQ(t.statements.size(), c.statements) << c.sql;
    }
}

TEST(Kinds, DmlChangesRows)
{
    DialectDb db;
    // N_VALUE is given the text '12'. The update then appends the bind "y" to C_VALUE and stores
    // the text bind "2.5" in N_VALUE. The select reads that back as a number, so 2.5 + 1 gives
    // 3.5.
    db.query(QStringLiteral("INSERT INTO KRELO.KRELO_SESSION VALUES ('a', 'x', '12')"));
    db.query(QStringLiteral("UPDATE KRELO.KRELO_SESSION S SET S.C_VALUE = S.C_VALUE || ?, N_VALUE = ? WHERE S.NAME = 'a'"),
             {QStringLiteral("y"), QStringLiteral("2.5")});
    EXPECT_EQ(db.query(QStringLiteral("SELECT NAME, C_VALUE, N_VALUE + 1 FROM KRELO.KRELO_SESSION")).joined(), QStringLiteral("a|xy|3.5"));
    // Text that is not a number, put into a numeric column, fails with DbError instead of being
    // stored as text.
    EXPECT_THROW(db.query(QStringLiteral("UPDATE KRELO.KRELO_SESSION SET N_VALUE = 'abc'")), db::DbError);
}

TEST(Parameters, OnlyMarksOutsideLiteralsAndCommentsCount)
{
    DialectDb db;
    // Only the two marks outside the literal and the comments take binds. So 1 fills A and 2 fills
    // C, while B stays the literal "?".
    const Result r = db.query(QStringLiteral("SELECT ? A, '?' B /* ? */, ? C -- ?\nFROM DUAL"), {1LL, 2LL});
    EXPECT_EQ(r.joined(), QStringLiteral("1|?|2"));
    EXPECT_EQ(r.columns.join(u','), QStringLiteral("A,B,C"));
}

TEST(Parameters, CommentsWithColonsAndQuotesAreSkipped)
{
    DialectDb db;
    // No binds are given. The :B inside the block comment must not count as a named parameter, and
    // the apostrophe in the line comment must not open a literal that swallows the rest.
    const Result r = db.query(QStringLiteral("SELECT 1 X FROM DUAL WHERE 1 = 1 /*P_A(R) AND DUMMY = :B P_A(R)*/ -- it's : done"));
    EXPECT_EQ(r.joined(), QStringLiteral("1"));
}

// Unquoted aliases and names are upper-cased, and quoted ones are kept exactly. An expression with
// no alias is named by its text, upper-cased even inside literals and with the blanks between
// tokens dropped ('a' || 'b c' becomes 'A'||'B C'). A routine call is named by its last name part.
// A star keeps the names the fixture table stores, here in lower case.
TEST(Names, ResultColumnsAreNamedAsOracleNamesThem)
{
    DialectDb db;
    fillPlant(db);
    const struct {
        const char* sql;
        const char* names;
    } cases[] = {
        {"SELECT E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\" FROM KRELO_FIS.EMPRESA E", "Código|Razão Social"},
        {"select razao_social, e.sif as s, codigo_empresa \"codigo\" from krelo_fis.empresa e", "RAZAO_SOCIAL|S|codigo"},
        {"SELECT COUNT(*), count( * ) , 1+ 2, 'a' || 'b c' FROM DUAL", "COUNT(*)|COUNT(*)|1+2|'A'||'B C'"},
        {"SELECT USER, SYSDATE - SYSDATE, KRELO.PKG_KRELO.GET_EMPRESA FROM DUAL", "USER|SYSDATE-SYSDATE|GET_EMPRESA"},
        {"select * from krelo.krelo_session", "name|c_value|n_value"},
        {"SELECT * FROM (SELECT CODIGO_CAMARA, DESCRICAO||' - '||CODIGO_CAMARA DESCRICAO FROM KRELO_MAT.CAMARA)", "CODIGO_CAMARA|DESCRICAO"},
        {"SELECT T.* FROM (SELECT COUNT(*), MAX(ID_PALLET) FROM KRELO_PCP.PALLET) T", "COUNT(*)|MAX(ID_PALLET)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.query(QString::fromUtf8(c.sql)).columns.join(u'|'), QString::fromUtf8(c.names)) << c.sql;
}

TEST(Hints, ComputedColumnsCarryTheirType)
{
    DialectDb db;
    fillPlant(db);
    // U is what a bare table column is expected to get, since the statement alone does not give it
    // a type.
    const FieldType U = FieldType::Unknown, D = FieldType::DateTime, I = FieldType::Integer, F = FieldType::Float,
                    S = FieldType::String;
    // Types follow the expression. Date functions, date arithmetic, NVL with SYSDATE and a CASE
    // yielding SYSDATE give DateTime. COUNT and LENGTH give Integer, division and PESO * 2 give
    // Float, and concatenation and DECODE of texts give String. NVL(ID_PALLET, 0) is Integer from
    // its 0, a routine call takes its catalogue type, and an inline view passes its hints through.
    const struct {
        const char* sql;
        std::vector<FieldType> hints;
    } cases[] = {
        {"SELECT SYSDATE \"Data\", USER \"USER\" FROM DUAL", {D, S}},
        {"SELECT TRUNC(P.DATA_ABERTURA), P.DATA_ABERTURA, P.DATA_ABERTURA + 1, MAX(P.DATA_ABERTURA) OVER (), "
         "NVL(P.DATA_ABERTURA, SYSDATE), TO_DATE('01/01/2024', 'DD/MM/YYYY') FROM KRELO_PCP.PALLET P",
         {D, U, D, D, D, D}},
        {"SELECT P.ID_PALLET, COUNT(*), P.ID_PALLET / 2, LENGTH('x'), 'a' || P.ID_PALLET, NVL(P.ID_PALLET, 0), PESO * 2 "
         "FROM KRELO_PCP.PALLET P, KRELO_PCP.LOTE_ENTRADA",
         {U, I, F, I, S, I, F}},
        {"SELECT * FROM (SELECT NVL(P.DATA_ABERTURA, SYSDATE) D, P.ID_PALLET FROM KRELO_PCP.PALLET P)", {D, U}},
        {"SELECT DECODE(M.TIPO, 'B', 'BLOQUEIO', 'DESBLOQUEIO'), CASE WHEN 1 = 1 THEN SYSDATE END, KRELO.PKG_KRELO.GET_EMPRESA "
         "FROM KRELO_PCP.MOTIVO_BLOQUEIO M",
         {S, D, I}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.translation(QString::fromUtf8(c.sql)).columnHints, c.hints) << c.sql;
}

TEST(Cache, ATextIsTranslatedOnce)
{
    DialectDb db;
    // The table is created directly under the SQLite name KRELO__GONE, which is what KRELO.GONE
    // resolves to.
    db.exec(QStringLiteral("CREATE TABLE KRELO__GONE (A INTEGER)"));
    const QString sql = QStringLiteral("SELECT A FROM KRELO.GONE");
    // The first translation is taken while the table exists. Once the table is dropped, only the
    // cached entry keeps the same text from failing.
    const Translation& first = db.translation(sql);
    db.exec(QStringLiteral("DROP TABLE KRELO__GONE"));
    // Still answered from the cache, until the cache is cleared.
    EXPECT_EQ(db.translation(sql).statements, first.statements);
    db.clearCache();
    // After clearing, the text is translated afresh and the missing table is reported.
    EXPECT_THROW(db.translation(sql), db::DbError);
}

TEST(Limits, DeepNestingIsRefusedNotACrash)
{
    DialectDb db;
    // These are three shapes too deep to translate: 1000 nested parentheses, a chain of 5000
    // additions and 1000 nested inline views. Each must be refused with the embedded-database
    // message rather than crash.
    const QString deep = QStringLiteral("SELECT %1 1 %2 FROM DUAL").arg(QString(1000, u'('), QString(1000, u')'));
    const QString longChain = QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(5000) + QStringLiteral(" FROM DUAL");
    const QString nestedViews = QStringLiteral("SELECT * FROM (").repeated(1000) + QStringLiteral("SELECT 1 FROM DUAL")
                                + QString(1000, u')');
    for (const QString& sql : {deep, longChain, nestedViews}) {
        try {
            db.translation(sql);
            ADD_FAILURE() << "accepted " << sql.left(40).toStdString();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("unsupported in the embedded database: "))) << e.message().toStdString();
        }
    }
    // within the limit the sum is right
    const QString chain = QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(300) + QStringLiteral(" FROM DUAL");
    // 300 additions stay within the limit and, with the leading 1, sum to 301.
    EXPECT_EQ(db.query(chain).joined(), QStringLiteral("301"));
}

// One refusal case: name becomes the test's suffix, sql is what is run, and message is the exact
// error text expected.
struct Refusal {
    const char* name;
    const char* sql;
    const char* message;
};

// gtest calls this overload to print a parameter, so failure reports show the SQL rather than the
// struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.sql;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameWhatIsWrong)
{
    DialectDb db;
    fillPlant(db);
    try {
        // Every case gets the one bind "x". Only bind_that_is_no_number has a mark for it, and the
        // others must still fail with their own message.
        db.query(QString::fromUtf8(GetParam().sql), {QStringLiteral("x")});
        ADD_FAILURE() << "accepted: " << GetParam().sql;
    } catch (const db::DbError& e) {
        // The message must match in full, code included.
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// Oracle's errors come first with their ORA codes. division_by_zero_column needs a fixture row
// whose NUMERO_CAIXA is 11, and quoted_alias_case shows that quoted names match only in the same
// case. The second group names each construct the embedded database does not run, while a
// SAVEPOINT with no name is still an ordinary Oracle error.
const Refusal refusals[] = {
    // Oracle's own errors
    {"division_by_zero", "SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
    {"division_by_zero_column", "SELECT PESO / (NUMERO_CAIXA - 11) FROM KRELO_PCP.LOTE_ENTRADA", "ORA-01476: divisor is equal to zero"},
    {"text_that_is_no_number", "SELECT 1 FROM KRELO_PCP.PALLET WHERE ID_PALLET < 'abc'", "ORA-01722: invalid number"},
    {"bind_that_is_no_number", "SELECT 1 FROM KRELO_PCP.PALLET WHERE ID_PALLET = ?", "ORA-01722: invalid number"},
    {"day_out_of_range", "SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') FROM DUAL",
     "ORA-01847: day of month must be between 1 and last day of month"},
    {"month_out_of_range", "SELECT TO_DATE('01/13/2024', 'DD/MM/YYYY') FROM DUAL", "ORA-01843: not a valid month"},
    {"text_left_over", "SELECT TO_DATE('01/12/2024 10', 'DD/MM/YYYY') FROM DUAL",
     "ORA-01830: date format picture ends before converting entire input string"},
    {"bad_date_format", "SELECT TO_CHAR(SYSDATE, 'DD/QQ') FROM DUAL", "ORA-01821: date format not recognized"},
    {"unknown_column", "SELECT NOPE FROM KRELO_PCP.PALLET", "ORA-00904: \"NOPE\": invalid identifier"},
    {"unknown_qualified_column", "SELECT P.NOPE FROM KRELO_PCP.PALLET P", "ORA-00904: \"P\".\"NOPE\": invalid identifier"},
    {"unknown_alias", "SELECT X.ID_PALLET FROM KRELO_PCP.PALLET P", "ORA-00904: \"X\".\"ID_PALLET\": invalid identifier"},
    {"quoted_alias_case", "SELECT \"codigo\" FROM (SELECT 1 \"Codigo\" FROM DUAL)", "ORA-00904: \"codigo\": invalid identifier"},
    {"unknown_table", "SELECT * FROM KRELO_PCP.NOPE", "ORA-00942: table or view does not exist"},
    {"unknown_schema", "SELECT * FROM NOPE.PALLET", "ORA-00942: table or view does not exist"},
    {"ambiguous_column", "SELECT ID_PALLET FROM KRELO_PCP.PALLET A, KRELO_PCP.PALLET B", "ORA-00918: column ambiguously defined"},
    {"unknown_function", "SELECT NOFUNC(1) FROM DUAL", "ORA-00904: \"NOFUNC\": invalid identifier"},
    {"wrong_argument_count", "SELECT NVL(1) FROM DUAL", "ORA-00909: invalid number of arguments"},
    {"missing_expression", "SELECT ID_PALLET FROM KRELO_PCP.PALLET WHERE", "ORA-00936: missing expression"},
    {"missing_from", "SELECT 1 DUAL", "ORA-00923: FROM keyword not found where expected"},
    {"unterminated_literal", "SELECT 'abc FROM DUAL", "ORA-01756: quoted string not properly terminated"},
    {"missing_parenthesis", "SELECT NVL(1, 2 FROM DUAL", "ORA-00907: missing right parenthesis"},
    {"trailing_words", "SELECT 1 FROM DUAL X Y", "ORA-00933: SQL command not properly ended"},
    {"not_a_statement", "FROBNICATE", "ORA-00900: invalid SQL statement"},
    {"unknown_procedure", "BEGIN KRELO.NOPE; END;", "ORA-06550: PLS-00201: identifier 'KRELO.NOPE' must be declared"},
    {"function_called_as_procedure", "BEGIN KRELO.PKG_KRELO.GET_EMPRESA; END;",
     "ORA-06550: PLS-00221: 'KRELO.PKG_KRELO.GET_EMPRESA' is not a procedure or is undefined"},
    {"procedure_called_as_function", "SELECT KRELO.SET_NLS_PARAMETERS FROM DUAL",
     "ORA-06553: PLS-222: no function with name 'KRELO.SET_NLS_PARAMETERS' exists in this scope"},
    // constructs outside the subset, named
    {"connect_by", "SELECT ID_PALLET FROM KRELO_PCP.PALLET START WITH ID_PALLET = 1 CONNECT BY PRIOR ID_PALLET = ID_PALLET",
     "unsupported in the embedded database: CONNECT BY"},
    {"level", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", "unsupported in the embedded database: LEVEL"},
    {"rownum", "SELECT * FROM KRELO_PCP.PALLET WHERE ROWNUM < 2", "unsupported in the embedded database: ROWNUM"},
    {"merge", "MERGE INTO KRELO.KRELO_SESSION S USING DUAL ON (1 = 1) WHEN MATCHED THEN UPDATE SET N_VALUE = 1",
     "unsupported in the embedded database: MERGE statement"},
    {"for_update", "SELECT * FROM KRELO_PCP.PALLET FOR UPDATE", "unsupported in the embedded database: SELECT ... FOR UPDATE"},
    {"regexp", "SELECT REGEXP_SUBSTR(DUMMY, 'X') FROM DUAL", "unsupported in the embedded database: function REGEXP_SUBSTR"},
    {"number_format", "SELECT TO_CHAR(ID_PALLET, 'FM0000') FROM KRELO_PCP.PALLET",
     "unsupported in the embedded database: TO_CHAR with a number format"},
    {"sequence", "SELECT SEQ_LOTE.NEXTVAL FROM DUAL", "unsupported in the embedded database: sequence NEXTVAL"},
    {"database_link", "SELECT * FROM PALLET@REMOTO", "unsupported in the embedded database: database link (@)"},
    {"pivot", "SELECT * FROM KRELO_PCP.PALLET PIVOT (COUNT(*) FOR ID_PALLET IN (1))", "unsupported in the embedded database: PIVOT"},
    {"declare", "DECLARE X NUMBER; BEGIN NULL; END;", "unsupported in the embedded database: DECLARE section in an anonymous block"},
    {"if_in_block", "BEGIN IF 1 = 1 THEN NULL; END IF; END;", "unsupported in the embedded database: IF inside a block"},
    {"commit_comment", "COMMIT COMMENT 'fim'", "unsupported in the embedded database: COMMIT COMMENT"},
    {"commit_in_block", "BEGIN COMMIT; END;", "unsupported in the embedded database: COMMIT inside a block"},
    {"savepoint_without_name", "SAVEPOINT", "ORA-00921: unexpected end of SQL command"},
    {"select_into", "BEGIN SELECT 1 INTO X FROM DUAL; END;", "unsupported in the embedded database: SELECT INTO inside a block"},
};

// gtest accepts only letters, digits and underscores in parameter names, which every name in the
// table keeps to.
std::string refusalName(const ::testing::TestParamInfo<Refusal>& info)
{
    return info.param.name;
}

// Each table entry becomes its own test, Dialect/Refusals.NameWhatIsWrong/<name>.
INSTANTIATE_TEST_SUITE_P(Dialect, Refusals, ::testing::ValuesIn(refusals), refusalName);

}  // namespace
}  // namespace est30::dialect_test
