#include "controls/NumberText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace est30::controls {

NumFormat NumFormat::fromLocale()
{
    const QLocale loc;
    NumFormat f;
    const QString dec = loc.decimalPoint();
    const QString group = loc.groupSeparator();
    f.decimalSeparator = dec.isEmpty() ? QChar(u'.') : dec.at(0);
    f.thousandsSeparator = group.isEmpty() ? QChar(u',') : group.at(0);
    return f;
}

NumFormat NumFormat::c()
{
    return NumFormat{QChar(u'.'), QChar(u',')};
}

namespace {

// Decimal digits of |value| with the position of the decimal point:
// value = 0.d1 d2 d3 ... * 10^pointPos.
struct Digits {
    std::string digits;
    int pointPos = 0;
};

Digits significantDigits(long double value)
{
    // 18 significant digits: all that an 80-bit float carries, so that a
    // decimal tie typed by the user (9,995) still rounds as a tie.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string s(buf, res.ptr);
    // s looks like "1.2345678901234567890e+03"
    const auto ePos = s.find('e');
    Digits d;
    for (size_t i = 0; i < ePos; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    d.pointPos = std::stoi(s.substr(ePos + 1)) + 1;
    return d;
}

// Integer and fraction digit strings of |value| rounded to `decimals` places.
void roundedParts(long double value, int decimals, std::string& intPart, std::string& fracPart)
{
    intPart.clear();
    fracPart.clear();
    if (value == 0) {
        intPart = "0";
        fracPart.assign(decimals, '0');
        return;
    }
    const Digits d = significantDigits(value);
    // Place the digits on a grid of [integer digits][decimals digits].
    const int intLen = std::max(d.pointPos, 1);
    std::string grid(intLen + decimals, '0');
    int roundDigit = 0;  // first digit dropped, decides the rounding
    for (int i = 0; i < static_cast<int>(d.digits.size()); ++i) {
        const int gridIndex = (intLen - d.pointPos) + i;
        if (gridIndex < static_cast<int>(grid.size()))
            grid[gridIndex] = d.digits[i];
        else if (gridIndex == static_cast<int>(grid.size())) {
            roundDigit = d.digits[i] - '0';
            break;
        } else
            break;
    }
    if (roundDigit >= 5) {
        int i = static_cast<int>(grid.size()) - 1;
        while (i >= 0 && grid[i] == '9') {
            grid[i] = '0';
            --i;
        }
        if (i >= 0)
            ++grid[i];
        else
            grid.insert(grid.begin(), '1');
    }
    const int newIntLen = static_cast<int>(grid.size()) - decimals;
    intPart = grid.substr(0, newIntLen);
    fracPart = grid.substr(newIntLen);
    // Leading zeros of the integer part (the grid kept at least one digit).
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
}

QString format(long double value, int decimals, const NumFormat& fmt, bool grouped)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (decimals < 0)
        decimals = 0;
    std::string intPart, fracPart;
    roundedParts(value, decimals, intPart, fracPart);
    const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;

    QString out;
    if (value < 0 && !zero)
        out += u'-';
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        if (grouped && i > 0 && (n - i) % 3 == 0)
            out += fmt.thousandsSeparator;
        out += QChar::fromLatin1(intPart[i]);
    }
    if (decimals > 0) {
        out += fmt.decimalSeparator;
        out += QString::fromLatin1(fracPart.data(), static_cast<qsizetype>(fracPart.size()));
    }
    return out;
}

}  // namespace

QString ValueToFixed(long double value, int decimals, const NumFormat& fmt)
{
    return format(value, decimals, fmt, false);
}

QString ValueToNumber(long double value, int decimals, const NumFormat& fmt)
{
    return format(value, decimals, fmt, true);
}

long double TextToValue(const QString& text, const NumFormat& fmt)
{
    std::string acc = "0";
    bool haveSeparator = false;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9') {
            acc.push_back(static_cast<char>(ch.unicode()));
        } else if (ch == fmt.decimalSeparator && !haveSeparator) {
            acc.push_back('.');  // converted below with "." whatever the locale
            haveSeparator = true;
        }
    }
    long double value = 0;
    const auto res = std::from_chars(acc.data(), acc.data() + acc.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow when the integer part holds a non-zero digit, else underflow.
        const auto point = acc.find('.');
        const bool bigInteger = acc.substr(0, point).find_first_not_of('0') != std::string::npos;
        value = bigInteger ? HUGE_VALL : 0.0L;
    }
    if (acc != "0" && !text.isEmpty() && text.at(0) == u'-')
        value = -value;
    return value;
}

bool CheckRange(long double value, long double minValue, long double maxValue)
{
    if (minValue == 0 && maxValue == 0)
        return true;
    return minValue <= value && value <= maxValue;
}

}  // namespace est30::controls
