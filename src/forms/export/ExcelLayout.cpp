/*
 * Writes the first N fields of each record as cells typed by their text, through DataSheets. The
 * header is written once the first record is there, and column widths grow as names and texts are
 * written. At the end, the widths are applied to every data sheet.
 */
#include "forms/export/ExcelLayout.h"

#include "forms/export/CellRules.h"
#include "forms/export/DataSheets.h"

#include <stdexcept>

namespace est30::xlsx {

namespace {
constexpr double kDefaultWidth = 8.43;  // Excel's, in characters
}

ExportedRows writeExcelWorkbook(db::Query& query, const QString& path, int32_t numeroTotalColunas,
                                uint32_t maxDataRows)
{
    XlsxBook book(path);
    DataSheets data(book, {}, maxDataRows);
    // Zero means every field. A negative count gives zero columns: rows are still counted, but no
    // cell is written.
    const int n = numeroTotalColunas == 0 ? query.FieldCount() : std::max(numeroTotalColunas, 0);
    if (n > kMaxColumns)
        throw XlsxError("More columns than a sheet has");
    std::vector<double> widths(static_cast<size_t>(n), kDefaultWidth);
    QStringList names;

    moveToFirstRecord(query);
    ExportedRows out;
    for (; !query.Eof(); query.Next()) {
        // The field-count check waits for a record to write, so an empty query with too large an N
        // does not throw.
        if (out.rows == 0) {
            if (n > query.FieldCount())
                throw std::out_of_range(QStringLiteral("Índice de campo fora dos limites: %1").arg(query.FieldCount()).toStdString());
            for (int c = 0; c < n; ++c) {
                names << query.Fields(c).DisplayName();
                double& w = widths[static_cast<size_t>(c)];
                // A name longer than the width sets it to the length plus 3, so a 10-character
                // name takes 8.43 to 13.
                if (w < names.back().size())
                    w = names.back().size() + 3;
            }
            data.setHeader([&](int sheet) {
                for (int c = 0; c < n; ++c)
                    book.writeText(sheet, 0, static_cast<uint16_t>(c), names[c]);
            });
        }
        const DataSheets::Place at = data.next();
        for (int c = 0; c < n; ++c) {
            const db::Field f = query.Fields(c);
            const QString text = f.IsNull() ? QString() : f.AsString();
            double& w = widths[static_cast<size_t>(c)];
            // A longer text sets the width to its length plus 10. For example, 20 characters over
            // 13 give 30, and a later 25-character text leaves 30 unchanged.
            if (!f.IsNull() && w < text.size())
                w = text.size() + 10;
            writeCell(book, at.sheet, at.row, static_cast<uint16_t>(c), cellByText(text));
        }
        ++out.rows;
    }
    // Only columns whose width moved from the default get a call.
    for (int sheet : data.sheets())
        for (int c = 0; c < n; ++c)
            if (widths[static_cast<size_t>(c)] != kDefaultWidth)
                book.setColumnWidth(sheet, static_cast<uint16_t>(c), widths[static_cast<size_t>(c)]);
    book.close();
    out.dataSheets = data.names();
    return out;
}

}  // namespace est30::xlsx
