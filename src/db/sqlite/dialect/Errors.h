#pragma once
// Failures of the rewriter, worded the way Oracle words them so that the
// message the user sees is the one a real server would give.
#include "db/DbError.h"

#include <QString>

namespace est30::db::sqlite::dialect {

// "ORA-00904: \"X\": invalid identifier" from (904, "\"X\": invalid identifier").
[[noreturn]] inline void oraError(int code, const QString& text)
{
    throw DbError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), code);
}

// A construct outside the subset the embedded database runs.
[[noreturn]] inline void unsupported(const QString& what)
{
    throw DbError(QStringLiteral("unsupported in the embedded database: %1").arg(what));
}

}  // namespace est30::db::sqlite::dialect
