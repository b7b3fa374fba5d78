#pragma once
// Splits a script into statements: ';' ends a statement, an anonymous block
// (BEGIN/DECLARE ... END;) runs to its matching END; or to a line holding
// only '/'. Separators inside literals, quoted names and comments do not count.
#include <QStringList>

namespace est30::tool {

QStringList splitScript(const QString& script);

}  // namespace est30::tool
