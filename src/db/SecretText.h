#pragma once
// Connection texts that people or the host may read (messages, the published
// parameter list): the value of every PWD or PASSWORD attribute is hidden,
// whatever else the text holds, e.g. "odbc:DSN=KRELO;UID=x;PWD=tiger"; and
// the password a statement holds kept out of its error.
#include <QString>
#include <QStringList>

namespace est30::db {

// The text with each PWD/PASSWORD value (up to the next ';' outside braces
// or quotes) replaced by mask; keys and everything else kept as written.
QString withoutPasswords(const QString& text, const QString& mask = QStringLiteral("***"));
// Those values themselves, braces or quotes removed, for scrubbing a
// driver's echo.
QStringList passwordsIn(const QString& text);

// The passwords a statement gives after IDENTIFIED BY (SET ROLE r
// IDENTIFIED BY pw, ALTER USER u IDENTIFIED BY "p w" REPLACE old, comments
// between the words), as written, outer quotes removed: what a server
// quoting the statement in its error would show.
QStringList identifiedByPasswords(const QString& sql);
// message with every password of sql replaced by ***.
QString withoutStatementPasswords(const QString& message, const QString& sql);

}  // namespace est30::db
