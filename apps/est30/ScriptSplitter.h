#pragma once
// Splits a script into statements: ';' ends a statement, an anonymous block
// (BEGIN/DECLARE ... END;) runs to its matching END; or to a line holding
// only '/'. Separators inside literals, quoted names and comments do not count.
#include <QStringList>

namespace est30::tool {

struct ScriptStatement {
    QString text;  // trimmed
    int line = 1;  // where it starts in the script, 1-based
};

QList<ScriptStatement> splitScriptStatements(const QString& script);
// The texts alone.
QStringList splitScript(const QString& script);

}  // namespace est30::tool
