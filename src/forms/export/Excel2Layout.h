#pragma once
// The print window's own spreadsheet layout: the query's rows under a header
// of display names on the sheet "Relatório", every field in order, cells
// typed by the fields' data types, then the empty sheets that earlier saves
// from the same window appended. Always an Office Open XML workbook.
#include "db/Query.h"
#include "forms/export/XlsxBook.h"

#include <QStringList>

namespace est30::xlsx {

inline const QString kRelatorioSheet = QStringLiteral("Relatório");

struct ExportedRows {
    int64_t rows = 0;       // records written
    QStringList dataSheets;  // more than one when a sheet's rows ran out
};

// First() on a forward-only query runs its statement again: a query still
// on its first record is left where it is.
inline void moveToFirstRecord(db::Query& query)
{
    if (!(query.Active() && query.RecordNo() == 0))
        query.First();
}

// Moves the query to its first record and writes until its end (the query
// is left after its last record). Throws on any failure; the target is then
// left as it was.
ExportedRows writeRelatorioWorkbook(db::Query& query, const QString& path, const QStringList& emptySheets,
                                    uint32_t maxDataRows = kMaxRows - 1);

}  // namespace est30::xlsx
