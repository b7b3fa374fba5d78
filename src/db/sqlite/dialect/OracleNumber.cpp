/*
 * Writes doubles as Oracle-style number text and reads such text back. It also does TRUNC, ROUND
 * and MOD on the shortest decimal text of a double instead of its binary value. decimalOf splits
 * |v| into a digit string and the power of ten of its first digit. truncDecimal and roundDecimal
 * cut that string, and fromDigits turns it back into a double through strtod. modDecimal scales
 * both operands to whole numbers of one power of ten and takes an exact integer remainder, falling
 * back to fmod when they do not fit in 18 digits.
 */
#include "db/sqlite/dialect/OracleNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace est30::db::sqlite::dialect {

bool isWholeNumber(double v)
{
    // 9.0e15 stays under 2^53, so every such value casts to int64 exactly.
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
    // %.14e gives one digit, a point, 14 more digits and the exponent: 0.5 becomes
    // 5.00000000000000e-01, so the digits are "5" and the exponent is -1.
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
    // Placing the point: 123.45 ("12345", 2) becomes 123.45; 0.001 ("1", -3) becomes .001 with no
    // leading 0; 1.5e20 is too large to count as whole and comes out as 15 followed by 19 zeros.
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
    // Only ASCII digits count; isDigit alone would also take digits of other scripts.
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
    // A text with no digits, such as "." or "-", is refused, while "5." and ".5" are numbers.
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

namespace {

// |v| as its shortest round-trip digits and the power of ten of the first
// digit: 4.35 -> "435", 0.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal decimalOf(double v)
{
    char buf[64];
    // Scientific form without a precision gives the shortest digits that read back as the same
    // double; one byte is kept free for the terminating NUL.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = '\0';
    Decimal d;
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    if (p < r.ptr)
        d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Digits after the decimal point.
int placesOf(const Decimal& d)
{
    return std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent);
}

// The double nearest to (negative ? -1 : 1) * digits * 10^exponent.
double fromDigits(bool negative, const std::string& digits, long long exponent)
{
    const std::string text = (negative ? "-" : "") + digits + 'e' + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

double truncDecimal(double x, long long places)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    const Decimal d = decimalOf(x);
    // keep is how many leading digits survive: TRUNC(4.35, 1) keeps 0 + 1 + 1 = 2 digits, "43",
    // rebuilt at exponent -1 as 4.3.
    const long long keep = d.exponent + 1 + places;
    if (keep >= static_cast<long long>(d.digits.size()))
        return x;
    // No digit survives, as in TRUNC(4.35, -1), so the result is 0 whatever the sign.
    if (keep <= 0)
        return 0;
    return fromDigits(x < 0, d.digits.substr(0, static_cast<size_t>(keep)), d.exponent - keep + 1);
}

double roundDecimal(double x, long long places)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    const Decimal d = decimalOf(x);
    const long long n = static_cast<long long>(d.digits.size());
    const long long keep = d.exponent + 1 + places;
    if (keep >= n)
        return x;
    // keep == 0 still rounds: ROUND(5, -1) looks at the 5, carries into an empty string and gives
    // "1" at exponent 1, which is 10.
    if (keep < 0)
        return 0;
    // Only the first dropped digit decides, and the sign is applied afterwards, so halves go away
    // from zero.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    std::string kept = d.digits.substr(0, static_cast<size_t>(keep));
    if (up) {
        // Add one at the last kept digit, carrying to the left.
        long long i = keep - 1;
        // 9.96 to 1 place keeps "99", carries to "00" and puts a 1 in front: "100" at exponent -1
        // is 10.
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i)
            kept[static_cast<size_t>(i)] = '0';
        if (i >= 0)
            ++kept[static_cast<size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0;
    return fromDigits(x < 0, kept, d.exponent - keep + 1);
}

double modDecimal(double a, double b)
{
    if (b == 0)
        return a;
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::fmod(a, b);
    const Decimal da = decimalOf(a);
    const Decimal db = decimalOf(b);
    // MOD(7.5, 2): places is 1, so 7.5 ("75", 0) shifts by 0 and 2 ("2", 0) shifts by 1, giving 75
    // and 20; 75 % 20 = 15, which is 1.5.
    const int places = std::max(placesOf(da), placesOf(db));
    // Both as whole numbers of 10^-places; beyond 18 digits binary it stays.
    auto scaled = [&](const Decimal& d, double v, long long* out) {
        const long long n = static_cast<long long>(d.digits.size());
        const long long shift = d.exponent - (n - 1) + places;  // >= 0 by the choice of places
        if (v == 0) {
            *out = 0;
            return true;
        }
        // Up to 18 digits stays below the int64 limit; more falls back to fmod.
        if (shift < 0 || n + shift > 18)
            return false;
        long long i = 0;
        for (const char c : d.digits)
            i = i * 10 + (c - '0');
        for (long long k = 0; k < shift; ++k)
            i *= 10;
        *out = v < 0 ? -i : i;
        return true;
    };
    long long ia = 0;
    long long ib = 0;
    if (!scaled(da, a, &ia) || !scaled(db, b, &ib))
        return std::fmod(a, b);
    const long long r = ia % ib;  // the sign of the dividend, as Oracle's MOD
    if (r == 0)
        return 0;
    return fromDigits(r < 0, std::to_string(r < 0 ? -r : r), -places);
}

}  // namespace est30::db::sqlite::dialect
