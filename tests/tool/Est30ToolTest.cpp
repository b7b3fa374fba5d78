// The est30 program as a support engineer runs it.
#include "TestDatabase.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets its own temporary directory holding a fresh, empty KRELO database, plant.db.
class Tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dir.filePath("plant.db");
        est30::testing::TestDatabase::createEmpty(db);
    }
    QTemporaryDir dir;
    QString db;
};

TEST_F(Tool, PrintsRowsAsCsvWithAHeader)
{
    // The user given as "ana" reads back as ANA; the date prints as DD/MM/YYYY HH24:MI:SS, 12.5
    // stays as is, and the value holding a comma is quoted.
    const ToolRun r = est30({"sql", "--db", db, "--user", "ana",
                         "SELECT USER \"USER\", TO_DATE('13/12/2024 08:05:00','DD/MM/YYYY HH24:MI:SS') D, 12.5 N, 'a,b' T FROM DUAL"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "USER,D,N,T\nANA,13/12/2024 08:05:00,12.5,\"a,b\"\n");
}

TEST_F(Tool, RunsAScriptFromStdin)
{
    // "-f -" reads the script from stdin; the block ends at END; followed by a '/' line, so both
    // inserts run and the count reads 2.
    const ToolRun r = est30({"sql", "--db", db, "--user", "ana", "-f", "-"},
                        "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (1);\n"
                        "BEGIN\n  INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (2);\nEND;\n/\n"
                        "SELECT COUNT(*) N FROM KRELO_PCP.PALLET;\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "N\n2\n");
}

TEST_F(Tool, BadInputGetsAClearErrorAndExitStatusOne)
{
    // junk.db is 4096 'x' bytes, a file that is not a SQLite database.
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const QString empty = dir.filePath("empty.db");
    {
        // A real SQLite file without the KRELO schemas.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(empty.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE t(x);", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    // Each row must fail with a nonzero exit code and a stderr holding its message, compared
    // case-insensitively; the demo-db row reuses plant.db, which SetUp already created.
    struct Row {
        const char* name;
        QStringList args;
        const char* message;
    } rows[] = {
        {"missing file", {"sql", "--db", dir.filePath("nope.db"), "--user", "a", "select 1 from dual"}, "not found"},
        {"not a database", {"sql", "--db", junk.fileName(), "--user", "a", "select 1 from dual"}, "is not a database"},
        {"no KRELO schemas", {"sql", "--db", empty, "--user", "a", "select 1 from dual"}, "without the KRELO schemas"},
        {"statement outside the dialect", {"sql", "--db", db, "--user", "a", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3"}, "unsupported"},
        {"unknown table", {"sql", "--db", db, "--user", "a", "SELECT * FROM KRELO.NADA"}, "ORA-00942"},
        {"demo-db refuses to overwrite", {"demo-db", db, "--lots", "10"}, "exist"},
        {"unknown command", {"frobnicate"}, "unknown command"},
    };
    for (const auto& r : rows) {
        const ToolRun run = est30(r.args);
        EXPECT_NE(run.code, 0) << r.name;
        EXPECT_TRUE(run.err.contains(r.message, Qt::CaseInsensitive)) << r.name << ": " << run.err.toStdString();
    }
}

// A connection string that misses the ODBC driver (its scheme in capitals or
// mistyped) fails by name, and its password stays out of what is printed;
// so does one in a mistyped command line, which the message names.
TEST_F(Tool, AConnectionStringThatCannotOpenKeepsItsPasswordHidden)
{
    // Three strings whose scheme is not a lower-case "odbc": upper case, mistyped and mixed case.
    // Each must exit 1 with something on stderr, and the password must appear in neither stream.
    for (const char* db : {"ODBC:DSN=KRELO_NADA;UID=ana;PWD=S3cr3tPwd", "obdc:DSN=KRELO;UID=ana;PWD=S3cr3tPwd",
                           "Odbc:DSN=KRELO_NADA;UID=ana;PASSWORD={S3cr3tPwd}"}) {
        const ToolRun run = est30({"sql", "--db", db, "--user", "a", "select 1 from dual"});
        EXPECT_EQ(run.code, 1) << db;
        EXPECT_FALSE(run.err.isEmpty()) << db;
        EXPECT_FALSE(run.err.contains("S3cr3tPwd") || run.out.contains("S3cr3tPwd")) << db << ": " << run.err.toStdString();
    }
    // The key is "Pwd" with spaces around '=' and the value is braced and holds a ';', so masking
    // must cover the whole braced value; the expected messages end at "Pwd = ***".
    const QString uri = QStringLiteral("odbc:DSN=KRELO;UID=ana;Pwd = {S3cr3t;Pwd}");
    struct Row {
        const char* program;
        QStringList args;
        int code;
        const char* message;
    } rows[] = {
        {"est30", {"sql", "--db=" + uri, "select 1 from dual"}, 1, "unknown option --db=odbc:DSN=KRELO;UID=ana;Pwd = ***"},
        {"est30", {"report", "--db=" + uri, "--csv"}, 2, "unknown option --db=odbc:DSN=KRELO;UID=ana;Pwd = ***"},
        {"est30", {"demo-db", "--db=" + uri, "x.db"}, 1, "unknown option --db=odbc:DSN=KRELO;UID=ana;Pwd = ***"},
        {"est30", {uri, "select 1 from dual"}, 2, "unknown command 'odbc:DSN=KRELO;UID=ana;Pwd = ***'"},
        {"krelo-host", {"--db=" + uri}, 2, "unknown argument --db=odbc:DSN=KRELO;UID=ana;Pwd = ***"},
        {"krelo-host", {"--db", uri}, 1, "no database at odbc:DSN=KRELO;UID=ana;Pwd = ***"},
        // Options the tools do not have, a password in them.
        {"est30", {"sql", "--password=S3cr3t", "--db", "x.db"}, 1, "unknown option --password=***"},
        {"est30", {"report", "--pwd={S3cr3t;x}", "--csv"}, 2, "unknown option --pwd=***"},
        {"est30", {"demo-db", "--db=PWD=S3cr3t;DSN=KRELO", "x.db"}, 1, "unknown option --db=PWD=***;DSN=KRELO"},
        {"krelo-host", {"--password=S3cr3t"}, 2, "unknown argument --password=***"},
        // A connection string where demo-db wants the file to build.
        {"est30", {"demo-db", "odbc:DSN=KRELO;PWD=S3cr3t", "--lots", "1"}, 1,
         "demo-db builds a database file: 'odbc:DSN=KRELO;PWD=***' is a connection string"},
        {"est30", {"demo-db", "UID=ana;PWD=S3cr3t;DBQ=plant:1521/KRELO", "--lots", "1"}, 1,
         "'UID=ana;PWD=***;DBQ=plant:1521/KRELO' is a connection string"},
    };
    // Each program runs directly, with the temporary directory as working directory, so any file a
    // run creates by a relative name, such as demo-db's x.db, shows up in the listing checked at
    // the end. Exit codes are 1 or 2 as each row says, and "S3cr3t" must appear in no output.
    for (const Row& r : rows) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(EST30_BINARY_DIR "/apps/%1/%1").arg(QLatin1String(r.program)), r.args);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000)) << r.program;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), r.code) << r.program << " " << r.args.join(' ').toStdString() << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(r.message))) << r.program << ": " << err.toStdString();
        EXPECT_FALSE(err.contains("S3cr3t") || out.contains("S3cr3t")) << r.program << ": " << err.toStdString();
    }
    // Only plant.db may remain: no run may have created anything, System entries included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{"plant.db"});
}

// A name in Latin-1 bytes on a UTF-8 system: read as text it would be
// "relat\uFFFDrio", the name of another file, which would be written (or,
// with --force, replaced) in its stead.
TEST_F(Tool, AnArgumentThatIsNotTextIsRefusedNotChanged)
{
    // The name holds the four characters \xf3, which bash's $'...' quoting turns into the single
    // byte 0xF3; the Qt string itself holds no such byte.
    const QString name = dir.filePath("relat") + "\\xf3rio";  // a byte for bash's $'...'
    const QString tool = EST30_BINARY_DIR "/apps/est30/est30";
    const QString host = EST30_BINARY_DIR "/apps/krelo-host/krelo-host";
    const struct {
        const char* what;
        QString program;
        QString tail;
    } runs[] = {
        {"report --pdf", tool, "report --db \"$1\" --user a --pdf $'" + name + ".pdf'"},
        {"report --xlsx", tool, "report --db \"$1\" --user a --xlsx $'" + name + ".xlsx'"},
        {"demo-db", tool, "demo-db $'" + name + ".db' --lots 10"},
        {"krelo-host --screenshot", host, "--db \"$1\" --screenshot $'" + name + ".png'"},
        {"krelo-host --db", host, "--db $'" + name + ".db'"},
    };
    for (const auto& run : runs) {
        QProcess p;
        // bash receives the program as $0 and the database path as $1; exec replaces bash, so the
        // exit code is the program's own.
        p.start("bash", {"-c", "exec \"$0\" " + run.tail, run.program, db});
        ASSERT_TRUE(p.waitForFinished(120000)) << run.what;
        // All five runs must exit 2 and leave only plant.db, so no file by any name was written.
        EXPECT_EQ(p.exitCode(), 2) << run.what << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plant.db"}) << run.what;
    }
}

TEST_F(Tool, FailedStatementChangesNothing)
{
    // One pallet exists before the failing block.
    ASSERT_EQ(est30({"sql", "--db", db, "--user", "a", "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (1)"}).code, 0);
    // The block deletes every pallet, then fails on a table that does not exist; the later count
    // must still read 1, so the delete was undone along with the failed block.
    const ToolRun bad = est30({"sql", "--db", db, "--user", "a",
                           "BEGIN DELETE KRELO_PCP.PALLET; INSERT INTO KRELO.NADA VALUES (1); END;"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(est30({"sql", "--db", db, "--user", "a", "SELECT COUNT(*) N FROM KRELO_PCP.PALLET"}).out, "N\n1\n");
}

TEST(DemoDb, BuildsASmallPlantTheReportCanRead)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("demo.db");
    // 2000 lots with seed 7; the printed output must not show role_password=.
    const ToolRun built = est30({"demo-db", db, "--lots", "2000", "--seed", "7"});
    ASSERT_EQ(built.code, 0) << built.err.toStdString();
    EXPECT_FALSE(built.out.contains("role_password=")) << "no secret on the terminal";
    const ToolRun counts = est30({"sql", "--db", db, "--user", "KRELO",
                              "SELECT COUNT(*) N, SUM(NVL(BLOQUEADO,0)) B, SUM(NVL(CANCELADO,0)) C FROM KRELO_PCP.LOTE_ENTRADA"});
    ASSERT_EQ(counts.code, 0) << counts.err.toStdString();
    // The second line of the CSV output holds N, B and C; blocked and cancelled totals must each
    // be above zero.
    const QStringList values = counts.out.split('\n').value(1).split(',');
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], "2000");
    EXPECT_GT(values[1].toInt(), 0);
    EXPECT_GT(values[2].toInt(), 0);
}

// est30 report reads its options as the window's boxes hold them, on the
// small plant of the statement tests.
class ReportOptions : public ::testing::Test {
protected:
    // One database with the plant fixture is built before the suite's first test and shared by all
    // of them, then freed after the last.
    static void SetUpTestSuite()
    {
        plant = new est30::testing::TestDatabase(QStringLiteral("TESTE"));
        plant->loadPlantFixture();
    }
    static void TearDownTestSuite()
    {
        delete plant;
        plant = nullptr;
    }
    // Runs est30 report on the shared plant as TESTE, with LC_ALL given by lcAll, pt_BR.UTF-8
    // unless stated.
    static ToolRun report(const QStringList& args, const QString& lcAll = QStringLiteral("pt_BR.UTF-8"))
    {
        return est30(QStringList{"report", "--db", plant->path(), "--user", "TESTE"} + args, {}, lcAll);
    }
    static est30::testing::TestDatabase* plant;
};

est30::testing::TestDatabase* ReportOptions::plant = nullptr;

TEST_F(ReportOptions, ACodeIsDigitsOnlyWhateverTheLocale)
{
    // Each of these once became another code, or every company.
    const char* refused[] = {"1.000", "1,5", "abc", "NaN", "1e308", "0x10", "-5", " 12", "+12",
                             "\xEF\xBC\x91\xEF\xBC\x92" /* full-width 12 */};
    // Every refused value is tried under both locales; each must exit 2 with the digits-only
    // message and write nothing to stdout.
    for (const char* lc : {"pt_BR.UTF-8", "C"})
        for (const char* value : refused) {
            const ToolRun r = report({"--csv", "--camara", QString::fromUtf8(value)}, QString::fromLatin1(lc));
            EXPECT_EQ(r.code, 2) << lc << " '" << value << "': " << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("--camara: '%1' is not a code (digits only)").arg(QString::fromUtf8(value))))
                << lc << ": " << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
    // 99999999999 is digits only but above 2147483647, so it gets the too-large message rather
    // than the not-a-code one.
    const ToolRun big = report({"--csv", "--pallet", "99999999999"});
    EXPECT_EQ(big.code, 2);
    EXPECT_TRUE(big.err.contains(QStringLiteral("--pallet: '99999999999' is too large (at most 2147483647)"))) << big.err.toStdString();

    // Digits bind the same number under any locale; leading zeros are digits.
    for (const char* lc : {"pt_BR.UTF-8", "C"})
        for (const char* value : {"12", "012"}) {
            // --sql prints the statement with its bound values; both "12" and "012" must bind
            // ID_CAMARA as 12.
            const ToolRun r = report({"--sql", "--camara", QString::fromLatin1(value)}, QString::fromLatin1(lc));
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("\nID_CAMARA=float:12\n"))) << lc << value << r.out.toStdString();
        }
}

TEST_F(ReportOptions, AnOptionWithoutItsValueIsAMistake)
{
    const struct {
        QStringList args;
        const char* option;
    } cases[] = {{{"--empresa", "--csv"}, "--empresa"},
                 {{"--csv", "--camara"}, "--camara"},
                 {{"--sif", "--historico", "--csv"}, "--sif"},
                 {{"--csv", "--locale", "--sql"}, "--locale"}};
    // Each case leaves an option with no value, either last or followed by another option; each
    // must exit 2 naming that option.
    for (const auto& c : cases) {
        const ToolRun r = report(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("%1 needs a value").arg(c.option))) << r.err.toStdString();
    }
}

TEST_F(ReportOptions, TheWindowsCodeChecksRunForEveryOutput)
{
    QTemporaryDir dir;
    const QString rejected = QStringLiteral("ATENÇÃO! LinhaProducao não localizada.Por favor verifique.");
    // The file outputs go into a temporary directory so nothing is left behind.
    const QStringList outputs[] = {{"--csv"}, {"--sql"}, {"--xlsx", dir.filePath("r.xlsx")}, {"--pdf", dir.filePath("r.pdf")}};
    for (const QStringList& output : outputs) {
        // Line 11 is inactive: its check rejects it, and the run goes on.
        const ToolRun r = report(output + QStringList{"--linha-producao", "11", "--camara", "12"});
        EXPECT_TRUE(r.err.contains(rejected)) << output.first().toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Camara"))) << "cold room 12 is found";
        // Without the inactive line, the same run must succeed with an empty stderr.
        const ToolRun found = report(output + QStringList{"--camara", "12"});
        EXPECT_EQ(found.code, 0) << found.err.toStdString();
        EXPECT_TRUE(found.err.isEmpty()) << output.first().toStdString() << ": " << found.err.toStdString();
    }
    // The statement alone needs no server, unless a code is to be checked.
    EXPECT_EQ(est30({"report", "--sql", "--camara", "0"}).code, 0);
    // Unlike --camara 0 above, 12 is a code to check, so without --db the run exits 2 and names
    // the option it needs.
    const ToolRun noDb = est30({"report", "--sql", "--camara", "12"});
    EXPECT_EQ(noDb.code, 2);
    EXPECT_TRUE(noDb.err.contains("--db PATH is required to check the codes")) << noDb.err.toStdString();
}

}  // namespace
