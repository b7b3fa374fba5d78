#pragma once
// Display formats of data fields and totals, as the report definitions write
// them: "#,0.000;-#,0.000" (sections for positive;negative;zero, ',' groups
// thousands, '.' marks decimals, shown with the locale's separators) and
// date patterns such as "dd/mm/yyyy" (mm is the month, nn the minutes).
#include "db/Value.h"

#include <QLocale>
#include <QString>

namespace est30::reporting {

QString formatNumber(double v, const QString& pattern, const QLocale& locale);
QString formatDate(double julianDay, const QString& pattern);
bool isDatePattern(const QString& pattern);
// v >= 0 with 0-9 decimals as std::to_chars(fixed, decimals) writes it, into
// buf (24 bytes at least); false, nothing written, where only to_chars
// itself can say.
bool fixedDigits(double v, int decimals, char* buf, char*& end);

// A field's text: the display format when there is one, else the value as
// stored (dates dd/mm/yyyy with the time unless it is midnight).
// blankWhenZero gives "" for a numeric zero.
QString formatValue(const db::Value& v, const QString& pattern, const QLocale& locale, bool blankWhenZero = false);

}  // namespace est30::reporting
