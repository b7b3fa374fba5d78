#pragma once
// The pieces of a sheet's XML that are written per cell: escaped text,
// numbers, column letters, date serials, stored column widths.
#include <QDate>
#include <QTime>

#include <cstdint>
#include <string>
#include <string_view>

namespace est30::xlsx {

// Text for a cell: the characters XML reserves as entities; control
// characters (but tab and line feed), which XML 1.0 cannot carry, and
// U+FFFE/U+FFFF as _xHHHH_, as spreadsheet programs read them; text that
// reads like such an escape gets its '_' written as _x005F_ and stays the
// text it is.
void appendEscaped(std::string& out, std::string_view utf8);
// An attribute value in double quotes (a sheet's name).
std::string xmlAttribute(const std::string& utf8);
// The shortest text that reads back as the same double; whole numbers up
// to 2^53 as integers ("1000000", not "1e+06").
void appendNumber(std::string& out, double v);
void appendInteger(std::string& out, uint64_t v);
// "A", "B", ... "XFD" of a column counted from 0.
void appendColumn(std::string& out, uint16_t col);
// A column width as the file stores it, from a width in characters.
double storedWidth(double chars);
// Days since 1899-12-30, with the day 1900-02-29 that spreadsheets count;
// the time of day as the fraction.
double serialOf(const QDate& d, const QTime& t);

}  // namespace est30::xlsx
