/*
 * Writes the query's rows into a new workbook through DataSheets, which hands out the sheet and
 * row for each record. Field names and data types are read once, before the loop. The header
 * lambda writes the names on row 0 of whichever sheet it is given. The given empty sheets are
 * added after the data, and then the book is closed.
 */
#include "forms/export/Excel2Layout.h"

#include "forms/export/CellRules.h"
#include "forms/export/DataSheets.h"

namespace est30::xlsx {

ExportedRows writeRelatorioWorkbook(db::Query& query, const QString& path, const QStringList& emptySheets,
                                    uint32_t maxDataRows)
{
    XlsxBook book(path);
    DataSheets data(book, kRelatorioSheet, maxDataRows);
    moveToFirstRecord(query);
    const int n = query.FieldCount();
    if (n > kMaxColumns)
        throw XlsxError("More fields than a sheet has columns");
    // Names and types resolved once; each row's values read in place.
    QStringList names;
    std::vector<db::FieldType> types;
    for (int i = 0; i < n; ++i) {
        const db::Field f = query.Fields(i);
        names << f.DisplayName();
        types.push_back(f.DataType());
    }
    data.setHeader([&](int sheet) {
        for (int i = 0; i < n; ++i)
            book.writeText(sheet, 0, static_cast<uint16_t>(i), names[i]);
    });
    ExportedRows out;
    const QString none;
    for (; !query.Eof(); query.Next()) {
        const DataSheets::Place at = data.next();
        for (int i = 0; i < n; ++i) {
            const db::Value& v = query.current(i);
            const db::FieldType t = types[static_cast<size_t>(i)];
            // Only these four types count as typed, and for them cellByType gets an empty text. A
            // Text-kind value in, say, a Float field therefore skips the direct text write below.
            const bool typed = t == db::FieldType::Float || t == db::FieldType::Integer || t == db::FieldType::Date ||
                               t == db::FieldType::DateTime;
            const uint16_t col = static_cast<uint16_t>(i);
            if (!typed && v.kind() == db::Value::Kind::Text) {
                book.writeText(at.sheet, at.row, col, v.textRef());  // its display text, not copied
                continue;
            }
            // A null value also passes an empty text, so cellByType decides from the type and
            // value alone.
            writeCell(book, at.sheet, at.row, col, cellByType(t, v, typed || v.isNull() ? none : v.asText()));
        }
        ++out.rows;
    }
    for (const QString& name : emptySheets)
        book.addSheet(name);
    book.close();
    out.dataSheets = data.names();
    return out;
}

}  // namespace est30::xlsx
