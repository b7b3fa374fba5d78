// est30 sql runs a support engineer's script with Oracle's session rules:
// COMMIT, ROLLBACK, savepoints, a commit at the end of a good script, a stop
// and a rollback at the first failing statement, named by number and line.
#include "TestDatabase.h"
#include "ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One script case: the script goes to est30 on standard input, code is the expected exit code, and
// pallets is checked by a second run after the first has ended. A short err (under 12 characters)
// need only appear somewhere in stderr; a longer one must begin it.
struct Script {
    const char* name;
    const char* script;
    int code;
    const char* pallets;  // ID_PALLET of the rows kept afterwards, in order
    const char* err;      // what stderr holds (empty: nothing)
    // Left empty, stdout is not checked at all, because the check below runs only when out is
    // non-empty.
    const char* out = ""; // what stdout holds, when it matters
};

// gtest calls this to print the parameter in failure messages, so a failing case shows its name
// rather than the struct's raw bytes.
void PrintTo(const Script& s, std::ostream* os)
{
    *os << s.name;
}

// The argument is stringized, so INS(1) yields one INSERT with the literal 1, ending in ";\n".
// Each INS is then one statement on its own line, which is why statement and line numbers match in
// most expected messages.
#define INS(n) "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (" #n ");\n"

const Script scripts[] = {
    {"commit", INS(1) INS(2) "COMMIT;\n", 0, "1,2", ""},
    {"commit_work", INS(1) "COMMIT WORK;\n", 0, "1", ""},
    {"rollback", INS(1) INS(2) "ROLLBACK;\n", 0, "", ""},
    {"rollback_work_then_more", INS(1) "ROLLBACK WORK;\n" INS(2), 0, "2", ""},
    {"commit_at_the_end", INS(1) INS(2), 0, "1,2", ""},
    {"savepoint", INS(1) "SAVEPOINT a;\n" INS(2) "ROLLBACK TO a;\n" INS(3), 0, "1,3", ""},
    {"savepoint_kept_after_rollback_to", "SAVEPOINT a;\n" INS(1) "ROLLBACK TO SAVEPOINT a;\n" INS(2) "ROLLBACK TO a;\n" INS(3), 0, "3", ""},
    {"savepoints_nested", INS(1) "SAVEPOINT a;\n" INS(2) "SAVEPOINT b;\n" INS(3) "ROLLBACK TO b;\n" "COMMIT;\n", 0, "1,2", ""},
    {"rollback_to_an_earlier_savepoint_drops_later_ones", "SAVEPOINT a;\n" INS(1) "SAVEPOINT b;\n" INS(2) "ROLLBACK TO a;\n" "ROLLBACK TO b;\n",
     1, "", "est30: statement 6 (line 6): ORA-01086: savepoint 'B' never established"},
    {"rollback_to_unknown_savepoint", INS(1) "ROLLBACK TO nada;\n", 1, "", "est30: statement 2 (line 2): ORA-01086: savepoint 'NADA' never established"},
    {"savepoint_gone_after_commit", INS(1) "SAVEPOINT a;\n" "COMMIT;\n" "ROLLBACK TO a;\n", 1, "1", "ORA-01086"},
    {"failure_undoes_what_was_not_committed", INS(1) INS(2) "SELECT * FROM KRELO.NADA;\n" INS(3), 1, "",
     "est30: statement 3 (line 3): ORA-00942: table or view does not exist"},
    {"failure_keeps_what_was_committed", INS(1) "COMMIT;\n" INS(2) "INSERT INTO KRELO.NADA VALUES (1);\n" INS(3), 1, "1",
     "est30: statement 4 (line 4): ORA-00942"},
    {"failing_block_after_commit", INS(1) "COMMIT;\nBEGIN\n  INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (2);\n  INSERT INTO KRELO.NADA VALUES (1);\nEND;\n/\n",
     1, "1", "est30: statement 3 (line 3): ORA-00942"},
    {"block_rolled_back", "BEGIN\n  INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (1);\n  INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (2);\nEND;\n/\nROLLBACK;\n",
     0, "", ""},
    {"line_of_a_statement_after_comments_and_blank_lines",
     "-- a support script\n\n" INS(1) "\n/* the check */\nSELECT NADA\n  FROM DUAL;\n", 1, "",
     "est30: statement 2 (line 5): ORA-00904"},
    {"unique_key_failure", INS(1) INS(1), 1, "", "est30: statement 2 (line 2): ORA-00001"},
    {"queries_see_the_open_transaction",
     INS(1) "SELECT COUNT(*) N FROM KRELO_PCP.PALLET;\nROLLBACK;\nSELECT COUNT(*) N FROM KRELO_PCP.PALLET;\n", 0, "", "",
     "N\n1\nN\n0\n"},
    {"rows_printed_before_a_failure_stay_printed", INS(1) "SELECT ID_PALLET FROM KRELO_PCP.PALLET;\nSELECT 1/0 FROM DUAL;\n", 1, "",
     "est30: statement 3 (line 3): ORA-01476", "ID_PALLET\n1\n"},
};

// SetUp gives each case its own temporary directory and empty database, so no case sees another's
// rows; the directory goes away with the fixture.
class SqlScript : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override
    {
        db = dir.filePath("plant.db");
        est30::testing::TestDatabase::createEmpty(db);
    }
    QTemporaryDir dir;
    QString db;
};

TEST_P(SqlScript, RunsWithOracleSessionRules)
{
    const Script& s = GetParam();
    // "-f -" makes the tool read the script from standard input; the helper writes s.script there
    // and closes the channel so the tool sees the end of input.
    const ToolRun r = est30({"sql", "--db", db, "--user", "ana", "-f", "-"}, s.script);
    EXPECT_EQ(r.code, s.code) << r.err.toStdString();
    if (*s.err) {
        // Example: "ORA-01086" is 9 characters, so the contains branch applies; a startsWith check
        // would fail because the real message begins "est30: statement …".
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(s.err)) || (QString::fromUtf8(s.err).size() < 12 && r.err.contains(s.err)))
            << r.err.toStdString();
    } else {
        EXPECT_EQ(r.err, QString());
    }
    if (*s.out) {
        EXPECT_EQ(r.out, QString::fromUtf8(s.out));
    }
    // A separate process sees only what the first run committed. ORDER BY 1 makes the joined list
    // independent of storage order.
    const ToolRun after = est30({"sql", "--db", db, "--user", "ana", "SELECT ID_PALLET FROM KRELO_PCP.PALLET ORDER BY 1"});
    ASSERT_EQ(after.code, 0) << after.err.toStdString();
    // The first line is the column header and is dropped. Output "ID_PALLET\n1\n2\n" gives "1,2";
    // with no rows only the header is left, giving "", which matches an empty pallets.
    QStringList kept = after.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
    EXPECT_EQ(kept.join(u','), QString::fromUtf8(s.pallets));
}

// gtest uses this string in each test's name, so every name in scripts must consist only of
// letters, digits and underscores, as they all do.
std::string scriptName(const ::testing::TestParamInfo<Script>& info)
{
    return info.param.name;
}

// Creates one test per entry of scripts, under the prefix Tool.
INSTANTIATE_TEST_SUITE_P(Tool, SqlScript, ::testing::ValuesIn(scripts), scriptName);

// Oracle sorts nulls last in ascending order, whatever column they come from.
TEST(SqlNullOrdering, DerivedColumnsThatMayBeNullSortLast)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("plant.db");
    est30::testing::TestDatabase::createEmpty(db);
    // Seeds pallets 1, 2 and 3, committed by the script's clean end, for the join and window cases
    // below.
    ASSERT_EQ(est30({"sql", "--db", db, "--user", "ana", "-f", "-"}, INS(1) INS(2) INS(3)).code, 0);
    // rows holds the result lines after the header, joined by commas, with a null printed as an
    // empty field. For the outer join, A=1 finds B=3, while A=2 and A=3 find nothing, giving
    // "3,,". LAG has no previous row for the first row, giving "7,7,".
    const struct {
        const char* name;
        const char* sql;
        const char* rows;
    } cases[] = {
        {"union all, null branch first", "SELECT X FROM (SELECT NULL X FROM DUAL UNION ALL SELECT 1 FROM DUAL) ORDER BY X", "1,"},
        {"union all, null branch last", "SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL SELECT NULL FROM DUAL) ORDER BY X", "1,"},
        {"union all, descending", "SELECT X FROM (SELECT 1 X FROM DUAL UNION ALL SELECT NULL FROM DUAL) ORDER BY X DESC", ",1"},
        {"union, ordered by the compound", "SELECT 2 X FROM DUAL UNION SELECT NULL FROM DUAL UNION SELECT 1 FROM DUAL ORDER BY 1", "1,2,"},
        {"with clause", "WITH Q AS (SELECT 'b' X FROM DUAL UNION ALL SELECT NULL FROM DUAL) SELECT X FROM Q ORDER BY X", "b,"},
        {"outer-joined column", "SELECT Y FROM (SELECT B.ID_PALLET Y FROM KRELO_PCP.PALLET A, KRELO_PCP.PALLET B "
                                "WHERE B.ID_PALLET(+) = A.ID_PALLET + 2) ORDER BY Y", "3,,"},
        {"ANSI left join", "SELECT Y FROM (SELECT B.ID_PALLET Y FROM KRELO_PCP.PALLET A LEFT JOIN KRELO_PCP.PALLET B "
                           "ON B.ID_PALLET = A.ID_PALLET + 2) ORDER BY Y", "3,,"},
        {"CASE without ELSE", "SELECT C FROM (SELECT CASE WHEN ID_PALLET = 2 THEN 'a' END C FROM KRELO_PCP.PALLET) ORDER BY C", "a,,"},
        {"DECODE without default", "SELECT C FROM (SELECT DECODE(ID_PALLET, 2, 'a') C FROM KRELO_PCP.PALLET) ORDER BY C", "a,,"},
        {"scalar subquery", "SELECT C FROM (SELECT (SELECT 'x' FROM DUAL WHERE P.ID_PALLET = 2) C FROM KRELO_PCP.PALLET P) ORDER BY C", "x,,"},
        {"aggregate over no rows", "SELECT M FROM (SELECT MAX(ID_PALLET) M FROM KRELO_PCP.PALLET WHERE ID_PALLET > 10 "
                                   "UNION ALL SELECT 5 FROM DUAL) ORDER BY M", "5,"},
        {"LAG off the partition", "SELECT L FROM (SELECT LAG(7) OVER (ORDER BY ID_PALLET) L FROM KRELO_PCP.PALLET) ORDER BY L", "7,7,"},
    };
    for (const auto& c : cases) {
        const ToolRun r = est30({"sql", "--db", db, "--user", "ana", c.sql});
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err.toStdString();
        // Empty lines are kept here because a null prints as one. For out "X\n1\n\n" there are 3
        // newlines, so the split gives ["X","1","",""] and mid(1, 2) keeps ["1",""], which joins
        // to "1,".
        EXPECT_EQ(r.out.split(u'\n').mid(1, r.out.count(u'\n') - 1).join(u','), QString::fromUtf8(c.rows)) << c.name;
    }
}

// The log-on's own set-up (the NLS block) on a database that is not the
// plant's server: said so, not a bare syntax error.
TEST(SqlSessionSetUp, AFailingSetUpIsNamed)
{
    const QString driver = QStringLiteral(EST30_SQLITE_ODBC_DRIVER);
    // The driver path is fixed at build time; with it empty or the file absent, the test is
    // skipped rather than failed.
    if (driver.isEmpty() || !QFileInfo(driver).isFile())
        GTEST_SKIP() << "The SQLite ODBC driver (package libsqliteodbc) is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("other.db");
    est30::testing::TestDatabase::createEmpty(file);
    // The "odbc:" form hands the rest to the ODBC driver as a connection string, so the same file
    // is opened by a server other than the one the set-up block expects.
    const ToolRun r = est30({"sql", "--db", QStringLiteral("odbc:Driver=%1;Database=%2").arg(driver, file), "--user", "ana", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("est30: session set-up failed: ")) << r.err.toStdString();
}

// The driver manager's trace, when an administrator turns it on, records
// the connection string the tool hands over; it hides a password only after
// "PWD=" in capitals. A password written in the string in any case reaches
// the trace as such a key.
TEST(SqlOdbcTrace, TheDriverManagersTraceHidesThePassword)
{
    const QString driver = QStringLiteral(EST30_SQLITE_ODBC_DRIVER);
    if (driver.isEmpty() || !QFileInfo(driver).isFile())
        GTEST_SKIP() << "The SQLite ODBC driver (package libsqliteodbc) is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("other.db");
    est30::testing::TestDatabase::createEmpty(file);
    // The trace file sits in the temporary directory, so it is removed along with it.
    const QString trace = dir.filePath("trace.log");
    {
        QFile ini(dir.filePath("odbcinst.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ODBC]\nTrace=Yes\nTraceFile=" + trace.toUtf8() + "\n");
    }
    // An empty odbc.ini is created next to odbcinst.ini in the directory that ODBCSYSINI points
    // to.
    QFile(dir.filePath("odbc.ini")).open(QIODevice::WriteOnly);
    // Each spelling is run separately. The old trace is removed first, so each check reads only
    // that run's log.
    for (const char* own : {"PWD=S3cr3tOwn", "pwd=S3cr3tOwn", "Pwd = S3cr3tOwn", "Password=S3cr3tOwn", "PASSWORD = {S3cr3tOwn}"}) {
        QFile::remove(trace);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ODBCSYSINI"), dir.path());
        // Keeps a password set in the test's own environment out of the run, so the only password
        // given is the one in the connection string.
        env.remove(QStringLiteral("EST30_PASSWORD"));
        p.setProcessEnvironment(env);
        // QProcess is used directly here because the est30 helper can set only LC_ALL, not
        // ODBCSYSINI.
        p.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"),
                {"sql", "--db", QStringLiteral("odbc:Driver=%1;Database=%2;%3").arg(driver, file, QLatin1String(own)), "--user",
                 "ana", "SELECT 1 FROM DUAL"});
        ASSERT_TRUE(p.waitForFinished(120000)) << own;
        EXPECT_EQ(p.exitCode(), 1) << own;  // the NLS set-up fails on a database that is not the plant's
        QFile log(trace);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << own << ": no trace written";
        const QByteArray logged = log.readAll();
        // Shows that the trace really recorded the connection, so the absence of the secret below
        // is not just the result of an empty log.
        EXPECT_TRUE(logged.contains("SQLDriverConnect")) << own;
        EXPECT_FALSE(logged.contains("S3cr3tOwn")) << own << ":\n" << logged.toStdString();
    }
}

}  // namespace
