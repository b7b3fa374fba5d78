#pragma once
// The database role KRELO_USER and its password. The database keeps a salted,
// slow hash (PBKDF2-HMAC-SHA256), never the password.
#include <QString>

struct sqlite3;

namespace est30::server {

inline constexpr const char* kKreloRole = "KRELO_USER";

// Creates the role or replaces its password. Throws db::DbError.
void setRolePassword(sqlite3* db, const QString& role, const QString& password);
bool roleExists(sqlite3* db, const QString& role);
// True only when the role exists and the password is its password. Role names
// match without regard to case, as unquoted Oracle names do; passwords are
// compared exactly. Never throws; any failure reads as false.
bool checkRolePassword(sqlite3* db, const QString& role, const QString& password);

// A new random password of 29 upper-case letters and digits, from the
// system's secure random source.
QString generateRolePassword();

}  // namespace est30::server
