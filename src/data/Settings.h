#pragma once
// The module's few settings: how the data module logs on by itself and the
// database role password. Read from $XDG_CONFIG_HOME/krelo/est30.ini
// ([database] uri, user_name, password, role_password), each overridable by
// an environment variable (EST30_DB, EST30_USER, EST30_PASSWORD,
// EST30_ROLE_PASSWORD). Nothing has a built-in value.
#include <QProcessEnvironment>
#include <QString>

namespace est30::data {

struct Settings {
    QString uri;           // sqlite:PATH or odbc:CONNECTION-STRING ("SERVER NAME")
    QString userName;      // "USER NAME"
    QString password;      // "PASSWORD"
    QString rolePassword;  // password of the role KRELO_USER

    static QString filePath();
    static Settings load();
    // Writes the keys that are empty in the file (never overwrites one) and
    // keeps the file and its folder readable by their owner only. Throws
    // files::FileError when the file cannot be created or written; the earlier
    // file is then left as it was.
    static void storeMissing(const Settings& values);
    // The process environment less the passwords the settings read from it
    // (EST30_PASSWORD, EST30_ROLE_PASSWORD, an EST30_DB that holds one):
    // what a program the module starts gets.
    static QProcessEnvironment childEnvironment();
};

}  // namespace est30::data
