// The settings file holds passwords: whoever writes it (the data module's
// missing keys, the demo database's role password), its folder is the
// owner's alone and the file too, whatever umask the program runs under.
#include "FileSizeLimit.h"
#include "data/Settings.h"
#include "files/TempNames.h"
#include "server/RoleSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SettingsFile, FolderAndFileAreTheOwnersAloneWhateverTheUmask)
{
    const std::pair<const char*, std::function<void(const QString&)>> writers[] = {
        {"missing keys",
         [](const QString&) {
             est30::data::Settings s;
             s.uri = "sqlite:/srv/plant.db";
             s.password = "Pl4nt0Secret";
             est30::data::Settings::storeMissing(s);
         }},
        {"role password", [](const QString& file) { est30::server::storeRolePassword(file, "ROLE0PASSWORD0000000000000001"); }},
    };
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const mode_t savedUmask = ::umask(0);
    for (const auto& [name, write] : writers) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        const QString file = est30::data::Settings::filePath();
        write(file);
        EXPECT_EQ(modeOf(home.filePath("config/krelo")), 0700u) << name;
        EXPECT_EQ(modeOf(file), 0600u) << name;
    }
    ::umask(savedUmask);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A full disk, played by a file size limit just above the file's size: the
// rewrite is cut. Whoever writes, the caller hears of it and the earlier
// file, other settings and all, stays as it was.
TEST(SettingsFile, AWriteCutShortSaysSoAndKeepsTheEarlierFile)
{
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"missing keys",
         [] {
             est30::data::Settings more;
             more.userName = "KRELO";
             more.password = "Pl4nt0Secret";
             est30::data::Settings::storeMissing(more);
         }},
        {"role password",
         [] { est30::server::storeRolePassword(est30::data::Settings::filePath(), "ROLE0PASSWORD0000000000000001"); }},
    };
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    for (const auto& [name, write] : writers) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        const QString file = est30::data::Settings::filePath();
        est30::data::Settings first;
        first.uri = "sqlite:/srv/plant.db";
        est30::data::Settings::storeMissing(first);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("[printing]\nnote=" + QByteArray(3000, 'x') + "\n");
        }
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray earlier = before.readAll();
        before.close();

        est30::test::FileSizeLimit limit(rlim_t(earlier.size() + 16));
        ASSERT_TRUE(limit.isSet());
        QString message;
        try {
            write();
        } catch (const std::exception& e) {
            message = QString::fromStdString(e.what());
        }
        limit.lift();

        EXPECT_NE(message.indexOf(file), -1) << name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << name << ": " << message.toStdString();
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), earlier) << name;
        EXPECT_EQ(QDir(home.filePath("config/krelo")).entryList(QDir::Files | QDir::Hidden), QStringList{"est30.ini"})
            << name << ": no scratch file left";
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings file its owner made read-only (or a link to one kept with the
// owner's other dotfiles): a run that has nothing to add leaves it alone and
// succeeds; one that has is refused; neither makes it writable, even as root.
TEST(SettingsFile, AReadOnlyFileIsNeitherRewrittenNorMadeWritable)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    for (const bool linked : {false, true}) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        const QString file = est30::data::Settings::filePath();
        QString real = file;
        if (linked) {
            ASSERT_TRUE(QDir(home.path()).mkpath("dotfiles") && QDir(home.path()).mkpath("config/krelo"));
            real = home.filePath("dotfiles/est30.ini");
            ASSERT_TRUE(QFile::link(real, file));
        }
        est30::data::Settings first;
        first.uri = "sqlite:/srv/plant.db";
        first.userName = "KRELO";
        est30::data::Settings::storeMissing(first);
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0400), 0);
        const QByteArray earlier = bytesOf(real);
        ASSERT_FALSE(earlier.isEmpty());

        est30::data::Settings same;
        same.uri = "sqlite:/srv/other.db";  // a key already set is kept anyway
        EXPECT_NO_THROW(est30::data::Settings::storeMissing(same)) << linked;

        est30::data::Settings more;
        more.password = "Pl4nt0Secret";
        EXPECT_ANY_THROW(est30::data::Settings::storeMissing(more)) << linked;
        EXPECT_ANY_THROW(est30::server::storeRolePassword(file, "ROLE0PASSWORD0000000000000001")) << linked;

        EXPECT_EQ(bytesOf(real).toStdString(), earlier.toStdString()) << linked;
        EXPECT_EQ(modeOf(real), 0400u) << linked;
        EXPECT_EQ(QFileInfo(file).isSymLink(), linked);
        EXPECT_EQ(QDir(QFileInfo(real).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"est30.ini"});
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// An edit killed half-way leaves its private copy of the settings,
// passwords and all, beside the file (or beside the link to it). The next
// edit removes such copies of processes gone, never a live one's.
TEST(SettingsFile, CopiesKilledEditsLeftAreRemovedByTheNextEdit)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    for (const bool linked : {false, true}) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        ASSERT_TRUE(QDir(home.path()).mkpath("config/krelo"));
        const QString file = est30::data::Settings::filePath();
        if (linked) {
            ASSERT_TRUE(QDir(home.path()).mkpath("dotfiles"));
            ASSERT_TRUE(QFile::link(home.filePath("dotfiles/est30.ini"), file));
        }
        const QString host = est30::files::hostTag();
        const QString stale = home.filePath(QString("config/krelo/.est30-%1-999999999-AbC123.ini").arg(host));
        const QString live = home.filePath(QString("config/krelo/.est30-%1-%2-LiVe00.ini").arg(host).arg(::getpid()));
        for (const QString& copy : {stale, live}) {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[database]\npassword=Pl4nt0Secret\n");
        }
        est30::data::Settings s;
        s.uri = "sqlite:/srv/plant.db";
        est30::data::Settings::storeMissing(s);
        EXPECT_FALSE(QFileInfo::exists(stale)) << linked;
        EXPECT_TRUE(QFileInfo::exists(live)) << linked;
        EXPECT_EQ(QFileInfo(file).isSymLink(), linked);
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A settings file linked to /dev/null turns the settings off. Nothing is
// stored there, and the device keeps its mode: made 0600, /dev/null was
// root's alone for every program on the machine. A FIFO does not keep the
// writer waiting either. Played by nodes of the test's own.
TEST(SettingsFile, WhatIsNotARegularFileKeepsItsModeAndIsRefused)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("config/krelo"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    const QString file = est30::data::Settings::filePath();
    const QString fifo = home.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Held open for writing, so that an open that waits for a writer does not.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::vector<std::pair<QString, mode_t>> nodes;
    const QString device = home.filePath("null");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0666), 0);  // past the umask
        nodes.push_back({device, S_IFCHR});
    }
    nodes.push_back({fifo, S_IFIFO});
    for (const auto& [node, type] : nodes) {
        QFile::remove(file);
        ASSERT_TRUE(QFile::link(node, file));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &before), 0);
        const std::pair<const char*, std::function<void()>> writers[] = {
            {"missing keys",
             [] {
                 est30::data::Settings s;
                 s.uri = "sqlite:/srv/plant.db";
                 s.password = "Pl4nt0Secret";
                 est30::data::Settings::storeMissing(s);
             }},
            {"role password", [&] { est30::server::storeRolePassword(file, "ROLE0PASSWORD0000000000000001"); }},
        };
        for (const auto& [name, write] : writers) {
            EXPECT_ANY_THROW(write()) << qPrintable(node) << " " << name;
            struct stat after {};
            ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << qPrintable(node) << " " << name;
            EXPECT_EQ(after.st_mode & S_IFMT, type) << qPrintable(node) << " " << name;
            EXPECT_TRUE(QFileInfo(file).isSymLink()) << qPrintable(node) << " " << name;
            EXPECT_EQ(QDir(home.filePath("config/krelo")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      QStringList{"est30.ini"})
                << qPrintable(node) << " " << name << ": no scratch file left";
        }
    }
    ::close(writer);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
