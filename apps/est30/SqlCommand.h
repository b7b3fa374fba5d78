#pragma once
#include <QStringList>
#include <QTextStream>

namespace est30::tool {

// est30 sql --db PATH [--user NAME] [-f FILE | STATEMENT]
int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// The user a tool connects as: --user, else the settings' user name.
QString toolUser(const QString& given);

// "sqlite:PATH" for a plain path; a URI is kept.
QString toolUri(const QString& db);

}  // namespace est30::tool
