#include "db/sqlite/dialect/OracleNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace est30::db::sqlite::dialect {

bool isWholeNumber(double v)
{
    return std::isfinite(v) && std::fabs(v) < 9.0e15 && v == std::floor(v);
}

QString numberText(int64_t v)
{
    return QString::number(v);
}

QString numberText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("Nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (v == 0)
        return QStringLiteral("0");
    if (isWholeNumber(v))
        return QString::number(static_cast<int64_t>(v));
    // Fifteen significant digits, as a double holds them, written without an
    // exponent: Oracle's NUMBER has no binary noise to show.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    QString digits;
    int exponent = 0;
    {
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits += QLatin1Char(*p);
        if (*p == 'e')
            exponent = std::atoi(p + 1);
    }
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out;
    const int n = static_cast<int>(digits.size());
    if (exponent >= n - 1) {
        out = digits + QString(exponent - (n - 1), u'0');
    } else if (exponent >= 0) {
        out = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    } else {
        out = u'.' + QString(-exponent - 1, u'0') + digits;
    }
    return v < 0 ? u'-' + out : out;
}

std::optional<double> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[i] == u'+' || t[i] == u'-')
        ++i;
    int digits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        int exp = 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

}  // namespace est30::db::sqlite::dialect
