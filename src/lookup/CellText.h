#pragma once
// A result value as a grid cell and the multi-pick dialog's list show it:
// numbers with the decimal separator of the user's regional settings and no
// thousands separators, dates as dd/mm/yyyy (with the time when it is not
// midnight), texts as they are, null as an empty text.
#include "db/Value.h"

#include <QLocale>
#include <QString>

namespace est30::lookup {

QString cellText(const db::Value& value, const QLocale& locale = QLocale());

// Numbers read right-aligned in a grid, everything else left-aligned.
bool alignsRight(const db::Value& value);

}  // namespace est30::lookup
