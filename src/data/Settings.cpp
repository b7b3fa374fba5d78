/*
 * Resolves the module's database settings: each value comes from its environment variable when
 * that is non-empty, else from the [database] group of an INI file under the XDG config folder.
 * load only reads. storeMissing fills empty keys through files::editSettingsFile. childEnvironment
 * strips the password-bearing variables before a child process is started.
 */
#include "data/Settings.h"

#include "db/SecretText.h"
#include "files/SettingsEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace est30::data {

QString Settings::filePath()
{
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, so a home of /home/a gives
    // /home/a/.config/krelo/est30.ini.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/krelo/est30.ini");
}

static QString pick(const char* env, const QSettings& ini, const char* key)
{
    const QString v = qEnvironmentVariable(env);
    // A variable set to the empty string counts as unset, so the file's value applies.
    if (!v.isEmpty())
        return v;
    // A key missing from the file gives an empty string.
    return ini.value(QStringLiteral("database/%1").arg(QLatin1String(key))).toString();
}

Settings Settings::load()
{
    const QSettings ini(filePath(), QSettings::IniFormat);
    Settings s;
    s.uri = pick("EST30_DB", ini, "uri");
    s.userName = pick("EST30_USER", ini, "user_name");
    s.password = pick("EST30_PASSWORD", ini, "password");
    s.rolePassword = pick("EST30_ROLE_PASSWORD", ini, "role_password");
    return s;
}

QProcessEnvironment Settings::childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("EST30_PASSWORD"));
    env.remove(QStringLiteral("EST30_ROLE_PASSWORD"));
    // EST30_DB is removed only when passwordsIn finds a password in it; a URI without one is
    // passed on unchanged.
    if (!db::passwordsIn(env.value(QStringLiteral("EST30_DB"))).isEmpty())
        env.remove(QStringLiteral("EST30_DB"));
    return env;
}

void Settings::storeMissing(const Settings& values)
{
    // Owner only, folder and file, before any password goes in; replaced
    // whole or not at all.
    files::editSettingsFile(filePath(), [&](QSettings& ini) {
        auto put = [&](const char* key, const QString& v) {
            const QString k = QStringLiteral("database/%1").arg(QLatin1String(key));
            // An empty value never blanks a key, and a key already filled in the file is never
            // overwritten.
            if (!v.isEmpty() && ini.value(k).toString().isEmpty())
                ini.setValue(k, v);
        };
        put("uri", values.uri);
        put("user_name", values.userName);
        put("password", values.password);
        put("role_password", values.rolePassword);
    });
}

}  // namespace est30::data
