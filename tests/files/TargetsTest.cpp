// Every writer of a file for the user (the PDF device, the workbook, the
// printer, the window picture and the page picture, the atomic file under
// them) against the targets a user can point it at: what
// must not be replaced is refused and stays as it was, what may be replaced
// is replaced whole, and nothing of the run is left beside it.
#include "FileSizeLimit.h"
#include "ReportFixtures.h"
#include "TestDatabase.h"

#include "db/Query.h"
#include "db/sqlite/SqliteConnection.h"
#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "forms/export/XlsxBook.h"
#include "forms/Screenshot.h"
#include "reporting/PdfDevice.h"
#include "reporting/PdfWriter.h"
#include "reporting/PngDevice.h"
#include "reporting/PrinterDevice.h"
#include "reporting/ReportRun.h"
#include "reporting/QueryPipeline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace est30;
using namespace est30::reporting::testing;

namespace {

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

// What a run may leave in the target's folder: nothing of its own.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({".est30-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The printer device and the pictures need a GUI application; the others do not.
void guiApplication()
{
    static int argc = 1;
    static char name[] = "files_targets";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

// The print dialog's "Print to File": the printer itself writes the PDF.
int printToFile(reporting::ReportDefinition& report, const QString& path)
{
    guiApplication();
    QPrinter printer(QPrinter::HighResolution);
    reporting::setUpPrinter(printer, report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return reporting::printReport(report, printer);
}

struct Writer {
    const char* name;
    std::function<void(const QString&)> write;
    const char* magic;  // how the new file begins
};

const Writer kWriters[] = {
    {"pdf",
     [](const QString& path) {
         auto r = simpleReport(rows({"T"}, {{txt("uma linha")}}), "T");
         reporting::exportPdf(*r, path);
     },
     "%PDF-"},
    {"xlsx",
     [](const QString& path) {
         xlsx::XlsxBook book(path);
         book.addSheet(QStringLiteral("Relatório"));
         book.writeText(0, 0, 0, QStringLiteral("uma linha"));
         book.close();
     },
     "PK"},
    {"printer",
     [](const QString& path) {
         auto r = simpleReport(rows({"T"}, {{txt("uma linha")}}), "T");
         printToFile(*r, path);
     },
     "%PDF-"},
    {"screenshot",
     [](const QString& path) {
         guiApplication();
         QLabel window;
         QStringList lines;
         for (int i = 0; i < 24; ++i)
             lines << QStringLiteral("Lote %1 bloqueado na câmara %2").arg(1000 + i * 37).arg(i % 5);
         window.setText(lines.join(QLatin1Char('\n')));
         window.resize(480, 420);
         forms::saveScreenshot(&window, path);
     },
     "\x89PNG"},
    {"png",
     [](const QString& path) {
         guiApplication();  // the page's text needs the fonts
         std::vector<std::vector<db::Value>> data;
         for (int i = 0; i < 40; ++i)
             data.push_back({txt(QStringLiteral("lote %1").arg(i))});
         auto r = simpleReport(rows({"T"}, data), "T");
         reporting::PagePtr first;
         reporting::ReportRun run(*r, [&](reporting::PagePtr page) {
             if (!first)
                 first = page;
         });
         run.runToEnd();
         reporting::writePng(*first, path, 150);
     },
     "\x89PNG"},
    {"atomic",
     [](const QString& path) {
         files::AtomicFile f(path);
         std::fputs("new contents\n", f.stream());
         for (int i = 0; i < 4096; ++i)
             std::fputs("more of them, line after line\n", f.stream());
         f.commit();
     },
     "new contents"},
};

class Targets : public ::testing::TestWithParam<Writer> {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    // Runs the writer; true when it wrote, false when it refused.
    bool writes(const QString& target)
    {
        try {
            GetParam().write(target);
            return true;
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
            return false;
        }
    }
    bool isNew(const QString& path) { return contents(path).startsWith(GetParam().magic); }

    QTemporaryDir dir;
    QString refusal;
};

TEST_P(Targets, WhatMayBeReplacedIsReplacedWhole)
{
    // A new file, an existing one, and a link whose file is replaced while
    // the link stays a link.
    EXPECT_TRUE(writes(at("new")));
    EXPECT_TRUE(isNew(at("new")));

    put(at("existing"), kEarlier);
    ASSERT_EQ(::chmod(QFile::encodeName(at("existing")).constData(), 0640), 0);
    EXPECT_TRUE(writes(at("existing"))) << qPrintable(refusal);
    EXPECT_TRUE(isNew(at("existing")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(at("existing")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";

    put(at("pointed"), kEarlier);
    ASSERT_TRUE(QFile::link(at("pointed"), at("link")));
    EXPECT_TRUE(writes(at("link"))) << qPrintable(refusal);
    EXPECT_TRUE(QFileInfo(at("link")).isSymLink());
    EXPECT_TRUE(isNew(at("pointed")));
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

// A POSIX access list as the kernel stores it: the owner rw, user 65534
// rw, the group r, the mask rw, others nothing (mode bits 0660).
QByteArray accessList()
{
    const struct { uint16_t tag, perm; uint32_t id; } entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    QByteArray acl;
    const uint32_t version = 2;
    acl.append(reinterpret_cast<const char*>(&version), sizeof version);
    for (const auto& e : entries) {
        acl.append(reinterpret_cast<const char*>(&e.tag), 2);
        acl.append(reinterpret_cast<const char*>(&e.perm), 2);
        acl.append(reinterpret_cast<const char*>(&e.id), 4);
    }
    return acl;
}

QByteArray accessListOf(const QString& path)
{
    QByteArray acl(256, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.data(), acl.size());
    return n > 0 ? acl.left(n) : QByteArray();
}

TEST_P(Targets, AReplacedFileKeepsItsOwnerAndAccessList)
{
    // Root replacing a user's file (a scheduled export): the user's file it
    // stays, set-id bits and all; a colleague's access through the list too,
    // and the group gets no more than the list gave it.
    put(at("users"), kEarlier);
    const QByteArray file = QFile::encodeName(at("users"));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.constData(), 4321, 4322), 0);
    }
    ASSERT_EQ(::chmod(file.constData(), 06750), 0);
    const QByteArray acl = accessList();
    const bool lists = ::setxattr(file.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat(file.constData(), &before), 0);

    EXPECT_TRUE(writes(at("users"))) << qPrintable(refusal);
    EXPECT_TRUE(isNew(at("users")));
    struct stat after {};
    ASSERT_EQ(::stat(file.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    if (lists) {
        EXPECT_EQ(accessListOf(at("users")).toHex().toStdString(), acl.toHex().toStdString());
    }
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

TEST_P(Targets, WhatMustNotBeReplacedIsRefusedAndKept)
{
    est30::testing::TestDatabase plant;  // its file is open in this process
    const QString database = plant.path();
    const qint64 databaseSize = QFileInfo(database).size();
    const QByteArray databaseBytes = contents(database);

    put(at("read-only"), kEarlier);
    ASSERT_EQ(::chmod(QFile::encodeName(at("read-only")).constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
    ASSERT_TRUE(QFile::link(database, at("database-link")));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(at("database-hardlink")).constData()), 0);

    // SQLite takes a file under the database's name with these endings for
    // its journal, its WAL or its shared memory: it would remove it or
    // replay it into the database.
    const QString sidecars[] = {database + "-journal", database + "-wal", database + "-shm"};
    ASSERT_TRUE(QFile::link(QFileInfo(database).absolutePath(), at("database-folder")));
    const QString sidecarThroughALink = at("database-folder/") + QFileInfo(database).fileName() + "-journal";
    const QString refused[] = {at("read-only"), at("folder"), at("fifo"), at("dangling"), "/dev/null",
                               database, at("database-link"), at("database-hardlink"),
                               sidecars[0], sidecars[1], sidecars[2], sidecarThroughALink};
    for (const QString& target : refused) {
        EXPECT_FALSE(writes(target)) << qPrintable(target);
        EXPECT_FALSE(refusal.isEmpty()) << qPrintable(target);
    }
    for (const QString& sidecar : sidecars)
        EXPECT_FALSE(QFileInfo::exists(sidecar)) << qPrintable(sidecar);
    EXPECT_EQ(contents(at("read-only")), kEarlier);
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
    EXPECT_EQ(QFileInfo(database).size(), databaseSize);
    EXPECT_EQ(contents(database), databaseBytes);
    est30::db::Query q(&plant.database());
    q.setText("SELECT COUNT(*) FROM KRELO_FIS.EMPRESA");
    EXPECT_NO_THROW(q.Open());
    EXPECT_EQ(leftovers(dir.path()), QStringList());
    EXPECT_EQ(leftovers(QFileInfo(database).absolutePath()), QStringList());
}

TEST_P(Targets, AFullDiskLeavesTheEarlierFile)
{
    // A file-size limit fails the writes as a full disk would (EFBIG).
    put(at("report"), kEarlier);
    est30::test::FileSizeLimit limit(2048);
    ASSERT_TRUE(limit.isSet());
    const bool wrote = writes(at("report"));
    limit.lift();

    EXPECT_FALSE(wrote);
    // The system's own reason, not a guess: a user told of an I/O error
    // looks at the hardware, not at the free space.
    EXPECT_TRUE(refusal.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(at("report"))) << refusal.toStdString();
    EXPECT_EQ(contents(at("report")), kEarlier);
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

TEST_P(Targets, StaleTemporariesOfKilledRunsAreCleanedUp)
{
    // What a run killed on this host left: its process is gone.
    const QString host = QSysInfo::machineHostName().replace(QRegularExpression("[^A-Za-z0-9_.]"), "_");
    const QString staleFile = at(QString(".est30-%1-999999999-AbC123.part").arg(host));
    const QString staleFolder = at(QString(".est30-%1-999999999-XyZ789").arg(host));
    const QString live = at(QString(".est30-%1-%2-LiVe00.part").arg(host).arg(::getpid()));
    const QString otherHost = at(".est30-another.host-999999999-AbC123.part");
    put(staleFile, "half a file");
    ASSERT_TRUE(QDir(dir.path()).mkpath(staleFolder + "/worksheets"));
    put(live, "being written");
    put(otherHost, "someone else's");

    EXPECT_TRUE(writes(at("report")));
    EXPECT_FALSE(QFileInfo::exists(staleFile));
    EXPECT_FALSE(QFileInfo::exists(staleFolder));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(otherHost));
}

INSTANTIATE_TEST_SUITE_P(Writers, Targets, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

TEST(PdfRun, ADatabaseErrorInTheMiddleLeavesTheEarlierFile)
{
    // Rows that convert until one does not: the statement fails on a later
    // page, after the first pages went to the file.
    est30::testing::TestDatabase plant;
    auto& conn = static_cast<est30::db::sqlite::SqliteConnection&>(plant.connection());
    ASSERT_EQ(sqlite3_exec(conn.handle(),
                           "CREATE TEMP TABLE CODES(C TEXT);"
                           "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 600)"
                           " INSERT INTO CODES SELECT CAST(I AS TEXT) FROM N;"
                           "INSERT INTO CODES VALUES ('x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    est30::db::Query q(&plant.database());
    q.setText("SELECT TO_NUMBER(C) CODIGO, C TEXTO FROM CODES");
    q.setUnidirectional(true);
    auto r = simpleReport(std::make_shared<reporting::QueryPipeline>(q), "TEXTO");

    QTemporaryDir dir;
    const QString target = dir.filePath("relatorio.pdf");
    put(target, kEarlier);
    int pages = 0;
    EXPECT_THROW(reporting::exportPdf(*r, target, [&](int) { ++pages; }), std::exception);
    EXPECT_GT(pages, 2);
    EXPECT_EQ(contents(target), kEarlier);
    EXPECT_EQ(leftovers(dir.path()), QStringList());

    // The same through the printer printing to that file.
    q.Close();
    EXPECT_THROW(printToFile(*r, target), std::exception);
    EXPECT_EQ(contents(target), kEarlier);
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

TEST(PdfRun, AnAbandonedRunClosesItsPartFileFromLiveMemory)
{
    // The last buffered bytes reach the part file when it is closed, after
    // the run is dropped: a second name keeps that file to be read.
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.bin");
    {
        reporting::PdfWriter writer(dir.filePath("relatorio.pdf"));
        const QStringList parts = leftovers(dir.path());
        ASSERT_EQ(parts.size(), 1);
        ASSERT_EQ(::link(QFile::encodeName(dir.filePath(parts[0])).constData(), QFile::encodeName(kept).constData()), 0);
    }
    EXPECT_EQ(leftovers(dir.path()), QStringList());
    EXPECT_TRUE(contents(kept).startsWith("%PDF-1.7\n")) << contents(kept).left(16).toHex().toStdString();
}

}  // namespace

namespace {

TEST(WriteFailureReason, AsksTheDiskAndTakesItsAnswerBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut");
    put(path, QByteArray(4096, 'x'));
    struct Case {
        const char* name;
        int flags;
        rlim_t limit;  // RLIM_INFINITY: none
        int reason;
    };
    const Case cases[] = {
        {"room to write", O_WRONLY, RLIM_INFINITY, EIO},
        {"open to read only", O_RDONLY, RLIM_INFINITY, EIO},
        {"at the size limit", O_WRONLY, 4096, EFBIG},
        {"just below it", O_WRONLY, 4100, EFBIG},
    };
    for (const Case& c : cases) {
        // In a child with SIGXFSZ as a host may leave it: a write past the
        // limit would kill it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.limit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int fd = ::open(QFile::encodeName(path).constData(), c.flags);
            ::_exit(files::writeFailureReason(fd) == c.reason ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << c.name << ": killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << c.name;
        EXPECT_EQ(contents(path), QByteArray(4096, 'x')) << c.name;
    }
    EXPECT_EQ(files::writeFailureReason(dir.filePath("missing")), EIO);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(files::writeFailureReason(QStringLiteral("/dev/null")), EIO);
}

TEST(XlsxRun, RowsCutShortMidRunSayWhyAndEndTheRunEarly)
{
    // A sheet's scratch file hits the limit some rows in; the rows after
    // it fail within a few blocks, with the system's reason. The rows are
    // many: deflated, a few thousand of them fit in the limit.
    constexpr uint32_t kRows = 400000;
    QTemporaryDir dir;
    const QString target = dir.filePath("relatorio.xlsx");
    put(target, kEarlier);
    est30::test::FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.isSet());
    QString message;
    uint32_t reached = 0;
    try {
        xlsx::XlsxBook book(target);
        book.addSheet(QStringLiteral("Relatório"));
        for (reached = 0; reached < kRows; ++reached)
            book.writeText(0, reached, 0, QStringLiteral("lote %1").arg(reached));
        book.close();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    limit.lift();

    EXPECT_LT(reached, kRows / 4) << "the run went on to the end";
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(contents(target), kEarlier);
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

TEST(XlsxRun, AVanishedScratchFolderFailsTheCloseWithOneMessageOnly)
{
    // The workbook's scratch folder vanishes before it is written: the
    // close fails with its message and nothing of the writer's on stderr,
    // where the host's own lines still go.
    QTemporaryDir dir;
    QTemporaryDir capture;
    const QString target = dir.filePath("relatorio.xlsx");
    std::fflush(stderr);
    const int saved = ::dup(2);
    QFile captured(capture.filePath("stderr.txt"));
    ASSERT_TRUE(captured.open(QIODevice::ReadWrite));
    ::dup2(captured.handle(), 2);
    bool failed = false;
    {
        xlsx::XlsxBook book(target);
        book.addSheet(QStringLiteral("Relatório"));
        book.writeText(0, 0, 0, QStringLiteral("uma linha"));
        for (const QString& scratch : leftovers(dir.path()))
            QDir(dir.filePath(scratch)).removeRecursively();
        std::fputs("a line of the host's own\n", stderr);
        try {
            book.close();
        } catch (const xlsx::XlsxError&) {
            failed = true;
        }
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    captured.seek(0);
    const QByteArray text = captured.readAll();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(text.contains("[ERROR]")) << text.constData();
    EXPECT_TRUE(text.contains("a line of the host's own")) << text.constData();
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
