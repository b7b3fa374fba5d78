/*
 * Reads a handle's ODBC diagnostic records into Diagnostic values and strips the leading bracketed
 * tags from each message. It then throws them as one DbError that holds each distinct message
 * once, has the password blanked, and carries the first record's native number.
 */
#include "db/odbc/OdbcDiagnostics.h"

#include "db/odbc/ConnectionString.h"

#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

namespace est30::db::odbc {

namespace {

QString fromWide(const SQLWCHAR* p, SQLSMALLINT length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), length);
}

}  // namespace

QString withoutVendorTags(const QString& message)
{
    QString m = message.trimmed();
    // Drops the leading bracketed tags one at a time, so "[A][B] text" becomes "text". An opening
    // bracket with no closing one ends the loop, and the text is kept from there.
    while (m.startsWith(QLatin1Char('['))) {
        const int close = m.indexOf(QLatin1Char(']'));
        if (close < 0)
            break;
        m = m.mid(close + 1);
    }
    return m.trimmed();
}

QList<Diagnostic> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    if (!handle)
        return out;
    // Record numbers start at 1, and at most 31 are read. The loop stops at the first record the
    // call does not return, such as SQL_NO_DATA past the last one.
    for (SQLSMALLINT rec = 1; rec < 32; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> text(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, rec, state, &native, text.data(),
                                      static_cast<SQLSMALLINT>(text.size()), &length);
        // A message longer than the buffer comes back cut short, with SUCCESS_WITH_INFO and its
        // full length in characters. The buffer then grows to that length plus the terminator, and
        // the record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, rec, state, &native, text.data(),
                                static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!succeeded(rc))
            break;
        // Stays within the buffer's characters, not counting the terminator, in case the second
        // read was still cut short.
        const SQLSMALLINT shown = std::min<SQLSMALLINT>(length, static_cast<SQLSMALLINT>(text.size() - 1));
        out.append({fromWide(state, 5), static_cast<int>(native), withoutVendorTags(fromWide(text.data(), shown))});
    }
    return out;
}

void throwDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback, const QString& secret)
{
    const QList<Diagnostic> diags = readDiagnostics(handleType, handle);
    if (diags.isEmpty())
        throw DbError(withoutSecret(fallback, secret));
    QStringList lines;
    for (const Diagnostic& d : diags)
        if (!d.message.isEmpty() && !lines.contains(d.message))
            lines << d.message;
    // When every record's message is empty, the fallback text is used instead.
    const QString text = lines.isEmpty() ? fallback : lines.join(QLatin1Char('\n'));
    throw DbError(withoutSecret(text, secret), diags.first().native);
}

}  // namespace est30::db::odbc
