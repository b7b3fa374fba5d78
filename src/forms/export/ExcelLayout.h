#pragma once
// The layout that the print window once wrote through Excel's automation,
// written here with the spreadsheet writer: fields 1 to N (all when N is 0),
// the header of display names written with the first record (so an empty
// query gives an empty sheet), cells typed by the fields' texts, columns
// widened to their texts as they are written.
#include "db/Query.h"
#include "forms/export/Excel2Layout.h"

namespace est30::xlsx {

// Throws std::out_of_range when N is above the query's field count and
// there is a record to write.
ExportedRows writeExcelWorkbook(db::Query& query, const QString& path, int32_t numeroTotalColunas,
                                uint32_t maxDataRows = kMaxRows - 1);

}  // namespace est30::xlsx
