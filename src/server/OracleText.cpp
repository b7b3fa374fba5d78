/*
 * Converts SQLite argument values the way Oracle's implicit conversions would, working on UTF-8
 * bytes: numbers to text, values to text or to a Julian-day date, LPAD counted in characters, and
 * Julian days to YYYYMMDD. textOf and dateOf branch on the SQLite storage class, report unusable
 * input through ok and keep nullopt for Oracle's null, while numberText and writeYyyymmdd are the
 * formatters they and the callers build on.
 */
#include "server/OracleText.h"

#include "db/Value.h"

#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>

namespace est30::server::oracle {

QByteArray numberText(double v)
{
    // Whole values below 1e18 in magnitude fit a long long and print with no decimal point: 12.0
    // gives 12.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e18) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return QByteArray(buf);
    }
    // Shortest round-trip text, then the zero before the point is dropped: 0.5 becomes .5 and -0.5
    // becomes -.5.
    QByteArray s = QString::number(v, 'f', QLocale::FloatingPointShortest).toUtf8();
    if (s.startsWith("0."))
        s.remove(0, 1);
    else if (s.startsWith("-0."))
        s.remove(1, 1);
    return s;
}

std::optional<QByteArray> textOf(sqlite3_value* v, bool* ok)
{
    if (ok)
        *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(sqlite3_value_int64(v)));
        return QByteArray(buf);
    }
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const int n = sqlite3_value_bytes(v);
        // An empty text is Oracle's null, so it drops out just like NULL.
        if (n == 0)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), n);
    }
    default:
        if (ok)
            *ok = false;
        return std::nullopt;
    }
}

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; counting every other byte counts characters.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int charCount(const QByteArray& s)
{
    int n = 0;
    for (char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

// Byte length of the first n characters.
qsizetype prefixBytes(const QByteArray& s, int n)
{
    qsizetype i = 0;
    int seen = 0;
    // Stops on the lead byte of character n+1, so a multi-byte character is never cut: for "ção"
    // and n 2 the result is 4 bytes.
    while (i < s.size()) {
        if (!isContinuation(s[i])) {
            if (seen == n)
                break;
            ++seen;
        }
        ++i;
    }
    return i;
}

}  // namespace

std::optional<QByteArray> lpad(const QByteArray& text, int n, char pad)
{
    if (n <= 0)
        return std::nullopt;
    const int len = charCount(text);
    // Oracle's LPAD cuts a longer text to n characters: LPAD('12345', 4, '0') gives '1234'.
    if (len >= n)
        return text.left(prefixBytes(text, n));
    return QByteArray(n - len, pad) + text;
}

namespace {

std::optional<double> parseDateText(const QString& s)
{
    const QString t = s.trimmed();
    // Only the first ten characters are parsed, so a trailing time part is ignored.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    // The time of day does not matter to the routines that take a date here.
    return double(d.toJulianDay()) - 0.5;
}

}  // namespace

std::optional<double> dateOf(sqlite3_value* v, bool* ok)
{
    *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        if (sqlite3_value_bytes(v) == 0)
            return std::nullopt;
        auto d = parseDateText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))));
        if (!d)
            *ok = false;
        return d;
    }
    default:
        *ok = false;
        return std::nullopt;
    }
}

int writeYyyymmdd(double julianDay, char* out)
{
    // Beyond years 1 to 9999 (or not finite) there is no such date to write.
    if (!db::isOracleDate(julianDay)) {
        out[0] = 0;
        return 0;
    }
    // Whole seconds first: stored dates carry about 1e-10 day of noise.
    const double shifted = julianDay + 0.5;
    qint64 day = qint64(std::floor(shifted));
    // A Julian day starts at noon, so adding 0.5 puts midnight on an integer: 2451544.4999999999
    // shifts to 2451544.9999999999, its fraction rounds to 86400 seconds, and the day steps to
    // 2451545, which is 2000-01-01.
    if (std::llround((shifted - double(day)) * 86400.0) >= 86400)
        ++day;
    const QDate d = QDate::fromJulianDay(day);
    // Eight digits plus the terminator fit in 16 bytes; the return is 8.
    return std::snprintf(out, 16, "%04d%02d%02d", d.year(), d.month(), d.day());
}

QByteArray yyyymmdd(double julianDay)
{
    char buf[16];
    const int n = writeYyyymmdd(julianDay, buf);
    return QByteArray(buf, n);
}

}  // namespace est30::server::oracle
