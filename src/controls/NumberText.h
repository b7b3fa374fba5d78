#pragma once
// Numbers as the numeric edit box reads and writes them: plain functions over
// text, with the separators passed in so they can be tested in any locale.
#include <QChar>
#include <QString>

namespace est30::controls {

struct NumFormat {
    QChar decimalSeparator = u',';
    QChar thousandsSeparator = u'.';

    static NumFormat fromLocale();  // separators of QLocale() (the system locale unless a default was set)
    static NumFormat c();           // "." and ","
};

// Fixed-point form: optional "-", integer digits without grouping, then the
// separator and exactly `decimals` digits when decimals > 0. Rounded half away
// from zero after cutting the value to 18 significant digits; a value that
// rounds to zero never shows a minus sign.
QString ValueToFixed(long double value, int decimals, const NumFormat& fmt);

// Number form: the fixed-point form with the thousands separator between
// groups of three integer digits.
QString ValueToNumber(long double value, int decimals, const NumFormat& fmt);

// Digits and the first decimal separator are kept, everything else skipped;
// a leading "-" negates. Never fails: text without digits reads as 0.
long double TextToValue(const QString& text, const NumFormat& fmt);

// Both bounds 0 means no check; otherwise min <= value <= max.
bool CheckRange(long double value, long double minValue, long double maxValue);

}  // namespace est30::controls
