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
    std::vector<db::Field> fields;
    QStringList names;
    for (int i = 0; i < n; ++i) {
        fields.push_back(query.Fields(i));
        names << fields.back().DisplayName();
    }
    data.setHeader([&](int sheet) {
        for (int i = 0; i < n; ++i)
            book.writeText(sheet, 0, static_cast<uint16_t>(i), names[i]);
    });
    ExportedRows out;
    for (; !query.Eof(); query.Next()) {
        const DataSheets::Place at = data.next();
        for (int i = 0; i < n; ++i)
            writeCell(book, at.sheet, at.row, static_cast<uint16_t>(i), cellByType(fields[static_cast<size_t>(i)]));
        ++out.rows;
    }
    for (const QString& name : emptySheets)
        book.addSheet(name);
    book.close();
    out.dataSheets = data.names();
    return out;
}

}  // namespace est30::xlsx
