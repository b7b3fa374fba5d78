/*
 * One cell as a tagged value: a Kind plus the fields that kind uses. Each static maker sets only
 * its own fields, and writeCell sends the cell to the matching XlsxBook call.
 */
#pragma once
// One cell as the exports decide it, before it reaches the writer.
#include "forms/export/XlsxBook.h"

#include <QDate>
#include <QTime>
#include <QString>

#include <cstdint>

namespace est30::xlsx {

struct SheetCell {
    enum class Kind { Empty, Number, Integer, Text, DateTime, ZeroDate };
    Kind kind = Kind::Empty;
    double number = 0;
    int64_t integer = 0;
    QString text;
    QDate date;  // wall-clock parts, kept apart: a QDateTime would move a
    QTime time;  // time that the local zone skips

    // Passed unchanged to writeDateTime, and read for DateTime cells only.
    bool withTime = false;

    static SheetCell empty() { return {}; }
    static SheetCell ofNumber(double v) { SheetCell c; c.kind = Kind::Number; c.number = v; return c; }
    static SheetCell ofInteger(int64_t v) { SheetCell c; c.kind = Kind::Integer; c.integer = v; return c; }
    static SheetCell ofText(const QString& v) { SheetCell c; c.kind = Kind::Text; c.text = v; return c; }
    static SheetCell ofDateTime(const QDate& d, const QTime& t, bool withTime)
    {
        SheetCell c;
        c.kind = Kind::DateTime;
        c.date = d;
        c.time = t;
        c.withTime = withTime;
        return c;
    }
    // A ZeroDate cell carries no value, and its writer call gets only the position.
    static SheetCell zeroDate() { SheetCell c; c.kind = Kind::ZeroDate; return c; }
};

inline void writeCell(XlsxBook& book, int sheet, uint32_t row, uint16_t col, const SheetCell& c)
{
    switch (c.kind) {
    // An Empty cell writes nothing, so its place stays blank.
    case SheetCell::Kind::Empty: break;
    case SheetCell::Kind::Number: book.writeNumber(sheet, row, col, c.number); break;
    case SheetCell::Kind::Integer: book.writeInteger(sheet, row, col, c.integer); break;
    case SheetCell::Kind::Text: book.writeText(sheet, row, col, c.text); break;
    case SheetCell::Kind::DateTime: book.writeDateTime(sheet, row, col, c.date, c.time, c.withTime); break;
    case SheetCell::Kind::ZeroDate: book.writeZeroDate(sheet, row, col); break;
    }
}

}  // namespace est30::xlsx
