/*
 * Turns statement text into what goes to the driver. Each ":NAME" outside quotes and comments
 * becomes '?'. Its name is recorded once per '?' in occurrences, and once per name, case aside, in
 * names. "::" becomes ':' outside quotes. Quoted text and comments pass through unchanged, apart
 * from the colons inside block comments.
 */
#include "db/SqlParams.h"

namespace est30::db {

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

ParsedSql parseParameters(const QString& sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    auto copyUntil = [&](int end) {
        out.text += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            int j = i + 1;
            // A quote never closed runs to the end of the text. A doubled quote, as in 'it''s', is
            // stepped over and does not end the literal.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(j);
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Copies up to the newline but not including it, colons as written. The newline is
            // then copied on the next pass.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            // Inside a comment no parameter starts, but "::" still reads as ':'.
            QString body = sql.mid(i, end - i);
            body.replace(QLatin1String("::"), QLatin1String(":"));
            out.text += body;
            i = end;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                out.text += QLatin1Char(':');
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // A ':' with no name character after it, as in ": x", falls through and is copied as a
            // plain colon.
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                out.text += QLatin1Char('?');
                out.occurrences << name;
                // Example: ":Id = :ID" gives the occurrences Id and ID, but names only Id.
                bool known = false;
                for (const QString& k : std::as_const(out.names))
                    if (k.compare(name, Qt::CaseInsensitive) == 0) {
                        known = true;
                        break;
                    }
                if (!known)
                    out.names << name;
                i = j;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    return out;
}

}  // namespace est30::db
