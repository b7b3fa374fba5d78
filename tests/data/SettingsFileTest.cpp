// The settings file holds passwords: whoever writes it (the data module's
// missing keys, the demo database's role password), its folder is the
// owner's alone and the file too, whatever umask the program runs under.
#include "data/Settings.h"
#include "server/RoleSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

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

}  // namespace
