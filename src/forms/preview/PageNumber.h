#pragma once
// The page box's value as the page to go to.
#include <QString>

namespace est30::forms {

// The value's shortest decimal text converted to a whole number. A value
// that is not whole or does not fit 32 bits throws std::runtime_error (a
// conversion error, which ends up in the exception window).
int pageNumberOf(long double value);

// The largest page number the page box must be able to show: the report's
// page count once the viewer has produced every page; before that the count
// is unknown and the box makes room for six digits (reports run to well
// over 100,000 pages).
int widestPageNumber(bool complete, int pagesProduced);
constexpr int kUnknownPageCount = 999999;

// The shortest decimal text that reads back as the value ("3", "1.5",
// "10000000000", "1e+20").
QString shortestText(long double value);

}  // namespace est30::forms
