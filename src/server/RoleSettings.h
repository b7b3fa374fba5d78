#pragma once
// Where the module's settings keep the role password: the INI file
// $XDG_CONFIG_HOME/krelo/est30.ini (~/.config when unset), key role_password
// of group [database]. The file holds a secret, so it is created readable by
// its owner only.
#include <QString>
#include <optional>

namespace est30::server {

QString defaultSettingsFile();

// The stored role password, if the file has a non-empty one.
std::optional<QString> storedRolePassword(const QString& settingsFile);

// Writes the password into the file (creating it, and its folder, private to
// the owner) and narrows an existing file to mode 0600 first. Throws
// db::DbError naming the file when it cannot be written.
void storeRolePassword(const QString& settingsFile, const QString& password);

// The same, unless the file holds a password by the time it is edited (a
// build running beside this one stored its own): that one is kept and
// returned. Otherwise returns password.
QString storeRolePasswordUnlessSet(const QString& settingsFile, const QString& password);

}  // namespace est30::server
