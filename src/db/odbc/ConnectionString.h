#pragma once
// ODBC connection strings: the credentials added to what the user wrote, and a
// form of it fit to be shown (no password).
#include "db/Session.h"

#include <QString>

namespace est30::db::odbc {

// A value as a connection-string attribute: braced when it holds ; { } or
// surrounding spaces, with '}' doubled inside the braces.
QString quoteAttribute(const QString& value);
// The user's string with UID and PWD from the options appended; where the
// options give them, the string's own UID/PWD are left out.
QString withCredentials(const QString& connectionString, const ConnectOptions& options);
// The string with every PWD/PASSWORD value replaced by ***.
QString redacted(const QString& connectionString);
// The DSN or DRIVER the string names, for messages; empty when none.
QString dataSourceName(const QString& connectionString);
// Text with every occurrence of the secret replaced by ***.
QString withoutSecret(QString text, const QString& secret);

}  // namespace est30::db::odbc
