/*
 * Formats the per-cell pieces of sheet XML: escaped text, attribute values, numbers, column
 * letters, stored widths and date serials. Each helper appends to or returns a std::string of
 * UTF-8 and keeps no state between calls, apart from appendEscaped's lookup table.
 */
#include "forms/export/CellXml.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace est30::xlsx {

void appendEscaped(std::string& out, std::string_view s)
{
    // Flags the bytes that may need escaping. All other bytes are copied through in runs.
    static const std::array<bool, 256> special = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 0x20; ++c)
            t[static_cast<size_t>(c)] = c != '\t' && c != '\n';
        for (int c : {int{'&'}, int{'<'}, int{'>'}, int{'_'}, 0xEF})
            t[static_cast<size_t>(c)] = true;
        return t;
    }();
    static const char hexDigits[] = "0123456789ABCDEF";
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    size_t from = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!special[c])
            continue;
        // Worked example: '_' is escaped only when it starts "_xHHHH_". "_x0041_" becomes
        // "_x005F_x0041_", which reads back as the literal text; other underscores pass through
        // unchanged.
        if (c == '_') {
            if (!(i + 7 <= n && s[i + 1] == 'x' && hex(s[i + 2]) && hex(s[i + 3]) && hex(s[i + 4]) && hex(s[i + 5]) &&
                  s[i + 6] == '_'))
                continue;
            out.append(s.data() + from, i - from);
            out += "_x005F_";
        } else if (c == 0xEF) {
            // EF BF BE and EF BF BF are the UTF-8 forms of U+FFFE and U+FFFF; masking with 0xFE
            // matches both. Other sequences that start with EF are copied through.
            if (!(i + 2 < n && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                  (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE))
                continue;
            out.append(s.data() + from, i - from);
            out += static_cast<unsigned char>(s[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
            // Skips the two continuation bytes that were consumed along with the EF.
            i += 2;
        } else {
            out.append(s.data() + from, i - from);
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else {
                // A control byte such as 0x01 becomes "_x0001_".
                out += "_x00";
                out += hexDigits[c >> 4];
                out += hexDigits[c & 15];
                out += '_';
            }
        }
        // The next unescaped run starts after the byte just handled.
        from = i + 1;
    }
    out.append(s.data() + from, n - from);
}

std::string xmlAttribute(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void appendNumber(std::string& out, double v)
{
    char buf[40];
    std::to_chars_result r;
    // Integer formatting covers whole values within ±2^53, where every integer converts exactly,
    // so 1e6 prints as "1000000".
    if (std::trunc(v) == v && std::fabs(v) <= 9007199254740992.0)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v));
    else
        r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendInteger(std::string& out, uint64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendColumn(std::string& out, uint16_t col)
{
    char letters[4];
    int n = 0;
    // Bijective base 26. Column 27 gives c = 28, which yields 'B', then c = 1, which yields 'A',
    // so the result reads "AB". Four letters are enough for any uint16_t column.
    for (unsigned c = col + 1u; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

double storedWidth(double chars)
{
    // Characters of the default font's digit (7 pixels) plus the cell's 5
    // pixels of padding, in 1/256ths of a character.
    if (chars <= 0)
        return 0;
    // Worked example: 10 characters give 70 + 5 = 75 pixels, which is stored as floor(75 / 7 ×
    // 256) / 256 = 10.7109375. A width below 1 scales at 12 pixels a character with no padding.
    const double pixels = chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

double serialOf(const QDate& d, const QTime& t)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    static const qint64 march1900 = QDate(1900, 3, 1).toJulianDay();
    qint64 days = d.toJulianDay() - epoch;
    // Dates before March 1900 lose one day, so 1900-02-28 gives 59 and 1900-03-01 gives 61. That
    // leaves 60 for the phantom 29 February.
    if (d.toJulianDay() < march1900)
        --days;
    const double seconds = t.hour() * 3600 + t.minute() * 60 + (t.second() + t.msec() / 1000.0);
    return static_cast<double>(days) + seconds / 86400.0;
}

}  // namespace est30::xlsx
