/*
 * Locates the module's INI settings file and reads or writes the role password under one key in
 * it. Reads go straight through QSettings. Writes go through files::editSettingsFile inside
 * editRolePassword, which turns its FileError into a db::DbError naming the file and then
 * restricts the file to owner read and write.
 */
#include "server/RoleSettings.h"

#include "db/DbError.h"
#include "files/FileError.h"
#include "files/SettingsEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

namespace est30::server {

namespace {

const char* const kKey = "database/role_password";
// Owner read and write only, mode 0600.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

[[noreturn]] void fail(const QString& file, const QString& why)
{
    throw db::DbError(QStringLiteral("cannot store the role password in %1: %2").arg(file, why));
}

}  // namespace

QString defaultSettingsFile()
{
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, so with the home folder at
    // /home/u the file is /home/u/.config/krelo/est30.ini.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/krelo/est30.ini");
}

std::optional<QString> storedRolePassword(const QString& settingsFile)
{
    // A missing file gives nullopt before any QSettings object is opened on the path.
    if (!QFileInfo::exists(settingsFile))
        return std::nullopt;
    QSettings settings(settingsFile, QSettings::IniFormat);
    const QString value = settings.value(QLatin1String(kKey)).toString();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

namespace {

void editRolePassword(const QString& settingsFile, const std::function<void(QSettings&)>& edit)
{
    // Created private before any secret goes in, and replaced whole or not
    // at all.
    try {
        files::editSettingsFile(settingsFile, edit);
    } catch (const files::FileError& e) {
        fail(settingsFile, QString::fromStdString(e.what()));
    }
    // Applied after every successful edit, so a file that already existed with wider permissions
    // is narrowed as well.
    if (!QFile::setPermissions(settingsFile, kOwnerOnly))
        fail(settingsFile, QStringLiteral("its permissions cannot be set to 0600"));
}

}  // namespace

void storeRolePassword(const QString& settingsFile, const QString& password)
{
    editRolePassword(settingsFile, [&](QSettings& settings) { settings.setValue(QLatin1String(kKey), password); });
}

QString storeRolePasswordUnlessSet(const QString& settingsFile, const QString& password)
{
    QString kept = password;
    // The read and the possible write happen inside the same edit, so a password already in the
    // file at that moment wins and is returned instead of password.
    editRolePassword(settingsFile, [&](QSettings& settings) {
        const QString stored = settings.value(QLatin1String(kKey)).toString();
        if (stored.isEmpty())
            settings.setValue(QLatin1String(kKey), password);
        else
            kept = stored;
    });
    return kept;
}

}  // namespace est30::server
