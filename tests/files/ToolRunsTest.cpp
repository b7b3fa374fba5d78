// est30 report writing over a plant's earlier files, as a scheduled report
// does: a full disk, a killed run, a target it must never replace. The
// earlier file is always there afterwards, and the reason goes to stderr as
// one message of ours.
#include "Spawn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using est30::testing::spawn;
using est30::testing::Spawned;

namespace {

const QString kEst30 = QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30");
const QString kHost = QStringLiteral(EST30_BINARY_DIR "/apps/krelo-host/krelo-host");
const QByteArray kEarlier = "the plant's earlier file\n";

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({".est30-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

class ToolRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        plant = dir.filePath("plant.db");
        const Spawned built = spawn(kEst30, {"demo-db", plant, "--lots", "20000"});
        ASSERT_EQ(built.exitCode, 0) << built.err.constData();
    }
    // The blocked lots: a statement whose sort stays in memory, so a file
    // size limit reaches the report's file and not the database's temp files.
    Spawned report(const QStringList& output, const QString& limits = {})
    {
        const QStringList args = QStringList{"report", "--db", plant, "--historico"} + output;
        if (limits.isEmpty())
            return spawn(kEst30, args);
        // A shell sets the limit for est30 alone; SIGXFSZ ignored, so the
        // writes fail with EFBIG as on a full disk.
        QString line = "trap '' XFSZ; " + limits + "; exec \"$0\"";
        for (int i = 0; i < args.size(); ++i)
            line += QString(" \"$%1\"").arg(i + 1);
        return spawn("bash", QStringList{"-c", line, kEst30} + args);
    }

    QTemporaryDir dir;
    QString plant;
};

TEST_F(ToolRuns, AFullDiskEndsWithOneMessageAndKeepsTheEarlierFile)
{
    // Limits below each file's size (the workbook of these rows is smaller).
    const std::pair<const char*, const char*> runs[] = {{"--pdf", "ulimit -f 32"}, {"--xlsx", "ulimit -f 8"}};
    for (const auto& [option, limit] : runs) {
        const QString target = dir.filePath(QString("relatorio%1").arg(option + 1));
        put(target, kEarlier);
        const Spawned r = report({option, target}, limit);
        EXPECT_EQ(r.exitCode, 4) << option << r.err.constData();
        EXPECT_EQ(contents(target), kEarlier) << option;
        EXPECT_EQ(leftovers(dir.path()), QStringList()) << option;
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last();
        EXPECT_TRUE(last.startsWith("est30 report: ")) << option << r.err.constData();
        EXPECT_TRUE(last.endsWith(std::strerror(EFBIG))) << option << r.err.constData();
        EXPECT_FALSE(r.err.contains("[ERROR]")) << option << r.err.constData();
    }
}

TEST_F(ToolRuns, TargetsItMustNotReplaceAreRefusedBeforeTheStatementRuns)
{
    const QString readOnly = dir.filePath("readonly.pdf");
    put(readOnly, kEarlier);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray databaseBefore = contents(plant);
    for (const char* option : {"--pdf", "--xlsx"})
        for (const QString& target : {plant, plant + "-journal", readOnly, dir.path(), QString("/dev/null")}) {
            const Spawned r = report({option, target});
            EXPECT_EQ(r.exitCode, 4) << option << " " << qPrintable(target) << r.err.constData();
            EXPECT_TRUE(r.err.startsWith("est30 report: ")) << r.err.constData();
        }
    EXPECT_EQ(contents(plant), databaseBefore);
    EXPECT_FALSE(QFileInfo::exists(plant + "-journal"));
    EXPECT_EQ(contents(readOnly), kEarlier);
    EXPECT_EQ(spawn(kEst30, {"sql", "--db", plant, "SELECT COUNT(*) FROM KRELO_PCP.LOTE_ENTRADA"}).out, "COUNT(*)\n20000\n");
}

TEST_F(ToolRuns, AKilledRunLeavesTheEarlierFileAndTheNextRunCleansUp)
{
    const QString target = dir.filePath("relatorio.pdf");
    put(target, kEarlier);
    const QByteArray program = QFile::encodeName(kEst30);
    const QByteArray db = QFile::encodeName(plant);
    const QByteArray out = QFile::encodeName(target);
    const char* argv[] = {program.constData(), "report", "--db", db.constData(), "--tipo", "desbloqueados", "--pdf",
                          out.constData(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);

    // Killed while it writes: once its temporary file holds some pages.
    bool killed = false;
    for (int i = 0; i < 60000 && !killed; ++i) {
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList({".est30-*.part"}, QDir::Files | QDir::Hidden))
            if (f.size() > 64 * 1024)
                killed = ::kill(pid, SIGKILL) == 0;
        if (!killed)
            QThread::usleep(500);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(killed && WIFSIGNALED(status)) << "the run ended before it could be killed";
    EXPECT_EQ(contents(target), kEarlier);
    EXPECT_EQ(leftovers(dir.path()).size(), 1);

    const Spawned again = spawn(kEst30, {"report", "--db", plant, "--pdf", target});
    EXPECT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_TRUE(contents(target).startsWith("%PDF-"));
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

// Rows sent to standard output that cannot be written (a redirect to a full
// disk) fail the run with the reason; a script whose rows were lost commits
// nothing.
TEST_F(ToolRuns, RowsThatCannotBeWrittenFailTheRun)
{
    const QString pallets = "SELECT COUNT(*) FROM KRELO_PCP.PALLET";
    const QByteArray before = spawn(kEst30, {"sql", "--db", plant, pallets}).out;
    const struct {
        const char* name;
        QStringList args;
        int status;
        const char* prefix;
    } runs[] = {
        {"report --csv", {"report", "--db", plant, "--tipo", "desbloqueados", "--csv"}, 4, "est30 report: "},
        {"sql", {"sql", "--db", plant, "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) VALUES (-7); SELECT * FROM KRELO_PCP.PALLET"},
         1, "est30: "},
    };
    for (const auto& run : runs) {
        const Spawned r = spawn("bash", QStringList{"-c", "exec \"$0\" \"$@\" > /dev/full", kEst30} + run.args);
        EXPECT_EQ(r.exitCode, run.status) << run.name << r.err.constData();
        EXPECT_TRUE(r.err.startsWith(run.prefix)) << run.name << r.err.constData();
        EXPECT_TRUE(r.err.contains("cannot write the output: No space left on device")) << run.name << r.err.constData();
    }
    EXPECT_EQ(spawn(kEst30, {"sql", "--db", plant, pallets}).out, before);
}

// A script whose statements all ran, with its rows written, whose commit at
// the end fails (here the database file may not grow): it says that the
// commit failed, and nothing is kept.
TEST_F(ToolRuns, AScriptWhoseClosingCommitFailsSaysSoAndKeepsNothing)
{
    const QString pallets = "SELECT COUNT(*) FROM KRELO_PCP.PALLET";
    const QByteArray before = spawn(kEst30, {"sql", "--db", plant, pallets}).out;
    const QString limit = QString("ulimit -f %1").arg(QFileInfo(plant).size() / 1024);
    const Spawned r = spawn("bash", {"-c", "trap '' XFSZ; " + limit + "; exec \"$0\" \"$@\"", kEst30, "sql", "--db", plant,
                                     "INSERT INTO KRELO_PCP.PALLET (ID_PALLET) SELECT -ID_LOTE_ENTRADA FROM KRELO_PCP.LOTE_ENTRADA; " +
                                         pallets});
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_TRUE(r.err.startsWith("est30: the commit at the end of the script failed, nothing was committed: ")) << r.err.constData();
    EXPECT_EQ(spawn(kEst30, {"sql", "--db", plant, pallets}).out, before);
}

// The demo host's picture of the report window goes beside its target and
// takes its name when whole, as the reports do: a target it must not
// replace, the plant it has open above all, is refused and kept, and the
// host ends with its reason, not with an abort.
TEST_F(ToolRuns, TheHostsPictureReplacesAFileWholeOrLeavesItAsItWas)
{
    const QString existing = dir.filePath("existing.png");
    put(existing, kEarlier);
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    const QString readOnly = dir.filePath("readonly.png");
    put(readOnly, kEarlier);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const struct {
        const char* name;
        QString target;
        bool written;
    } cases[] = {
        {"a new file", dir.filePath("new.png"), true},
        {"an earlier picture", existing, true},
        {"a read-only file", readOnly, false},
        {"a folder", dir.filePath("folder.png"), false},
        {"the plant the host has open", plant, false},
        {"the plant's journal", plant + "-journal", false},
    };
    for (const auto& c : cases) {
        const Spawned r = spawn(kHost, {"--db", plant, "--plugin", EST30_PLUGIN_PATH, "--screenshot", c.target});
        EXPECT_EQ(r.signal, 0) << c.name << r.err.constData();
        EXPECT_EQ(r.exitCode, c.written ? 0 : 1) << c.name << r.err.constData();
        if (c.written) {
            EXPECT_TRUE(contents(c.target).startsWith("\x89PNG")) << c.name;
        } else {
            EXPECT_TRUE(r.err.contains("krelo-host: ")) << c.name << r.err.constData();
        }
        EXPECT_EQ(leftovers(dir.path()), QStringList()) << c.name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(readOnly), kEarlier);
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.png")).isDir());
    EXPECT_FALSE(QFileInfo::exists(plant + "-journal"));
    EXPECT_EQ(spawn(kEst30, {"sql", "--db", plant, "SELECT COUNT(*) FROM KRELO_PCP.LOTE_ENTRADA"}).out, "COUNT(*)\n20000\n");
}

}  // namespace
