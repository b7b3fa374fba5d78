#pragma once
// Cases are written with "," as decimal and "." as thousands separator; the
// same rows run again with the C locale's separators swapped in.
#include "controls/NumberText.h"

#include <QString>

#include <ostream>
#include <string>

namespace est30::testing {

struct LocaleParam {
    const char* name;
    controls::NumFormat format;
};

inline LocaleParam commaDecimal() { return {"comma_decimal", controls::NumFormat{u',', u'.'}}; }
inline LocaleParam cLocale() { return {"c_locale", controls::NumFormat::c()}; }

// Rewrites a case text for the given separators.
inline QString inFormat(const char* text, const controls::NumFormat& f)
{
    QString out = QString::fromUtf8(text);
    for (QChar& ch : out) {
        if (ch == u',')
            ch = f.decimalSeparator;
        else if (ch == u'.')
            ch = f.thousandsSeparator;
    }
    return out;
}

inline void PrintTo(const LocaleParam& p, std::ostream* os) { *os << p.name; }

}  // namespace est30::testing
