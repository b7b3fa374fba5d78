// Oracle's (+) joins, checked by the rows they return: multi-column
// conditions, chains, constants, unqualified columns, marks inside
// subqueries, and the forms Oracle refuses.
#include "DialectDb.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {
namespace {

// One outer-join check. name becomes the gtest case suffix, expected is the rows() rendering
// compared against the result's joined() text, and binds fill the ? markers in order and stay
// empty when the statement has none.
struct Case {
    const char* name;
    const char* sql;
    QString expected;
    std::vector<Bind> binds = {};
};

// gtest calls this to show a parameter in failure output; only the SQL is printed, keeping the
// QString and bind vector out of the message.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.sql;
}

// A: 1 has two B rows, 2 has one, 3 none; B 103 points at no A. C hangs off B 100 and 103.
void fill(DialectDb& db)
{
    // The cases write KRELO.A, KRELO.B and KRELO.C, while the tables are created here as KRELO__A,
    // KRELO__B and KRELO__C. A 3 has a NULL K and no B row, which the OR and anti-join cases rely
    // on.
    db.exec(QStringLiteral(R"(
        CREATE TABLE KRELO__A (ID INTEGER PRIMARY KEY, X INTEGER, K VARCHAR2(5));
        CREATE TABLE KRELO__B (BID INTEGER PRIMARY KEY, A_ID INTEGER, A_X INTEGER, C VARCHAR2(5), BV VARCHAR2(5));
        CREATE TABLE KRELO__C (CID INTEGER PRIMARY KEY, B_ID INTEGER, CV VARCHAR2(5));
        INSERT INTO KRELO__A VALUES (1, 10, 'x'), (2, 20, 'y'), (3, 30, NULL);
        INSERT INTO KRELO__B VALUES (100, 1, 10, 'K', 'b1'), (101, 1, 99, 'L', 'b2'), (102, 2, 20, 'L', 'b3'), (103, 9, 90, 'K', 'b4');
        INSERT INTO KRELO__C VALUES (1000, 100, 'c1'), (1001, 103, 'c2');
    )"));
}

class OuterJoin : public ::testing::TestWithParam<Case> {
protected:
    // Runs before each case, so every parameter starts from a freshly filled database.
    void SetUp() override { fill(db); }
    DialectDb db;
};

TEST_P(OuterJoin, ReturnsOracleRows)
{
    const Case& c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);
    try {
        // On a mismatch the translated statement is printed line by line to show what became of
        // the (+) marks; a DbError is turned into a failure that carries the database's message.
        EXPECT_EQ(db.query(sql, c.binds).joined(), c.expected) << db.translated(sql).join(u'\n').toStdString();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
}

// In two_columns, A 1 meets B 100 (X 10 equals A_X 10) but not B 101 (A_X 99), and A 3 matches
// nothing so it shows NULL. In constant_in_on_list, B.C(+) = 'K' joins before filtering, so A 2
// keeps a NULL row; unmarked_constant_filters applies B.C = 'K' after the join and keeps only
// 1|100. In binds_keep_their_places, 15 goes to A.X > ? and 'L' to B.C(+), leaving A 2 with B 102
// and A 3 with NULL.
const Case joins[] = {
    {"one_column", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) ORDER BY 1, 2",
     rows({"1|100", "1|101", "2|102", "3|NULL"})},
    {"mark_on_the_left", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE B.A_ID (+) = A.ID ORDER BY 1, 2",
     rows({"1|100", "1|101", "2|102", "3|NULL"})},
    // both columns belong in the ON list; left in WHERE the second would drop lot 3
    {"two_columns", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND A.X = B.A_X(+) ORDER BY 1, 2",
     rows({"1|100", "2|102", "3|NULL"})},
    // C depends on B, B on A, written in the other order
    {"chain", "SELECT A.ID, B.BID, C.CID FROM KRELO.C C, KRELO.B B, KRELO.A A WHERE B.BID = C.B_ID(+) AND A.ID = B.A_ID(+) ORDER BY 1, 2",
     rows({"1|100|1000", "1|101|NULL", "2|102|NULL", "3|NULL|NULL"})},
    {"constant_in_on_list", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.C(+) = 'K' ORDER BY 1, 2",
     rows({"1|100", "2|NULL", "3|NULL"})},
    {"bind_in_on_list", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.C(+) = ? ORDER BY 1, 2",
     rows({"1|101", "2|102", "3|NULL"}), {QStringLiteral("L")}},
    {"unmarked_constant_filters", "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.C = 'K'",
     rows({"1|100"})},
    {"unqualified_columns", "SELECT ID, BID FROM KRELO.A, KRELO.B WHERE ID = A_ID(+) AND A_X(+) = X ORDER BY ID",
     rows({"1|100", "2|102", "3|NULL"})},
    {"anti_join", "SELECT A.ID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.BID IS NULL", rows({"3"})},
    {"or_without_mark_stays_in_where",
     "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND (A.K = 'x' OR A.K IS NULL) ORDER BY 1, 2",
     rows({"1|100", "1|101", "3|NULL"})},
    {"mark_inside_subquery",
     "SELECT A.ID FROM KRELO.A A WHERE A.ID IN (SELECT B.A_ID FROM KRELO.B B, KRELO.C C WHERE B.BID = C.B_ID(+) AND C.CID IS NULL) ORDER BY 1",
     rows({"1", "2"})},
    {"inline_view_with_marks",
     "SELECT T.ID, T.BID FROM (SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+)) T WHERE T.BID IS NULL",
     rows({"3|NULL"})},
    {"on_list_with_two_inner_items",
     "SELECT A.ID, B.BID, C.CID FROM KRELO.A A, KRELO.B B, KRELO.C C WHERE A.ID = B.A_ID AND C.B_ID(+) = B.BID AND C.CV(+) = A.K ORDER BY 1, 2",
     rows({"1|100|NULL", "1|101|NULL", "2|102|NULL"})},
    {"single_item_constant", "SELECT ID FROM KRELO.A WHERE K(+) = 'x'", rows({"1"})},
    {"binds_keep_their_places",
     "SELECT A.ID, B.BID FROM KRELO.A A, KRELO.B B WHERE A.X > ? AND A.ID = B.A_ID(+) AND B.C(+) = ? ORDER BY 1, 2",
     rows({"2|102", "3|NULL"}), {15LL, QStringLiteral("L")}},
};

// Uses each case's name as the parameter suffix, so names must be unique and hold only letters,
// digits and underscores, as gtest requires.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialect, OuterJoin, ::testing::ValuesIn(joins), caseName);

TEST(OuterJoinColumns, StarKeepsOracleOrderWhenJoinsAreReordered)
{
    DialectDb db;
    fill(db);
    const Result r = db.query(QStringLiteral(
        "SELECT * FROM KRELO.C C, KRELO.A A, KRELO.B B WHERE C.B_ID = B.BID AND A.ID(+) = B.A_ID ORDER BY C.CID"));
    // Column names follow the FROM order C, A, B even though A can only be attached after B.
    EXPECT_EQ(r.columns.join(u','), QStringLiteral("CID,B_ID,CV,ID,X,K,BID,A_ID,A_X,C,BV"));
    // C 1001 points at B 103, whose A_ID 9 matches no A, so the three A columns come back NULL.
    EXPECT_EQ(r.joined(), rows({"1000|100|c1|1|10|x|100|1|10|K|b1", "1001|103|c2|NULL|NULL|NULL|103|9|90|K|b4"}));
}

// A statement Oracle rejects, paired with the exact error text, ORA code included, that
// DbError::message must equal.
struct Refused {
    const char* name;
    const char* sql;
    const char* message;
};

class OuterJoinRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(OuterJoinRefused, FailsAsOracleDoes)
{
    DialectDb db;
    fill(db);
    try {
        // A query that returns is itself a failure; only DbError is caught here, so any other
        // exception type is not handled by this test.
        db.query(QString::fromUtf8(GetParam().sql));
        ADD_FAILURE() << "accepted: " << GetParam().sql;
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// Each entry breaks one (+) rule. In each_outer_to_the_other, B is outer to A through B.A_ID(+)
// and A is outer to B through A.X(+). mark_on_unknown_column expects the quoted, upper-case
// identifier form of ORA-00904.
const Refused refused[] = {
    {"marks_on_two_items", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE A.ID(+) = B.A_ID(+)",
     "ORA-01468: a predicate may reference only one outer-joined table"},
    {"or_around_a_mark", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) OR A.X = 1",
     "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"in_with_a_mark", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.C(+) IN ('K', 'L')",
     "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
    {"mixed_with_ansi_join", "SELECT 1 FROM KRELO.A A LEFT JOIN KRELO.C C ON C.CID = A.ID, KRELO.B B WHERE A.ID = B.A_ID(+)",
     "ORA-25156: old style outer join (+) cannot be used with ANSI joins"},
    {"each_outer_to_the_other", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID(+) AND B.BID = A.X(+)",
     "ORA-01416: two tables cannot be outer-joined to each other"},
    {"mark_in_select_list", "SELECT B.BID(+) FROM KRELO.A A, KRELO.B B WHERE A.ID = B.A_ID",
     "ORA-30563: outer join operator (+) is not allowed here"},
    {"mark_against_subquery", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE B.A_ID(+) = (SELECT MAX(ID) FROM KRELO.A)",
     "ORA-01799: a column may not be outer-joined to a subquery"},
    {"mark_on_unknown_column", "SELECT 1 FROM KRELO.A A, KRELO.B B WHERE A.ID = B.NOPE(+)", "ORA-00904: \"B\".\"NOPE\": invalid identifier"},
};

std::string refusedName(const ::testing::TestParamInfo<Refused>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialect, OuterJoinRefused, ::testing::ValuesIn(refused), refusedName);

}  // namespace
}  // namespace est30::dialect_test
