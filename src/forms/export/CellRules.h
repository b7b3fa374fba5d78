#pragma once
// How a field of the current record becomes a cell, for the two layouts.
#include "db/Query.h"
#include "forms/export/SheetCell.h"

namespace est30::xlsx {

// The spreadsheet writer's layout: by the field's data type. Floats as
// numbers, integers as integers, dates and date-times as date-times (the
// time shown when it is not midnight), everything else as its display text.
// Null numbers give 0, null dates the date-time 0, null others nothing.
SheetCell cellByType(db::FieldType type, const db::Value& value, const QString& displayText);
SheetCell cellByType(const db::Field& field);

// The layout that Excel's automation wrote: by the field's text. A number
// if the text reads as one (either '.' or ',' as the decimal separator, no
// grouping), else a date if it reads as d/m/yyyy alone, else the text. An
// integer text beyond 2^53 stays text, so long codes keep every digit.
SheetCell cellByText(const QString& text);

}  // namespace est30::xlsx
