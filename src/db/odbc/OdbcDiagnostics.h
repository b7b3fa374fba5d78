#pragma once
// ODBC diagnostic records turned into the layer's DbError.
#include "db/DbError.h"

#include <QString>
#include <sql.h>

namespace est30::db::odbc {

struct Diagnostic {
    QString state;    // SQLSTATE, e.g. "42S02"
    int native = 0;   // the server's own error number (Oracle's ORA number)
    QString message;  // the server's text without the driver manager's [vendor] tags
};

// Every record on the handle, first one first.
QList<Diagnostic> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
// A message's leading "[unixODBC][Driver Manager]"-style tags removed.
QString withoutVendorTags(const QString& message);

// Throws the handle's diagnostics as a DbError; `secret` (the password) is
// blanked out of the text, `fallback` is used when the handle holds none.
[[noreturn]] void throwDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback,
                                   const QString& secret = {});

inline bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Throws unless rc is a success.
inline void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback)
{
    if (!succeeded(rc))
        throwDiagnostics(handleType, handle, fallback);
}

}  // namespace est30::db::odbc
