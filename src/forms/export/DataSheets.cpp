/*
 * Spreads one export's records over as many sheets of an XlsxBook as they need. next opens a new
 * sheet when the current one holds maxDataRows data rows. Each sheet that opens gets the header
 * writer's row again and a name in names_.
 */
#include "forms/export/DataSheets.h"

#include <stdexcept>

namespace est30::xlsx {

DataSheets::DataSheets(XlsxBook& book, const QString& firstName, uint32_t maxDataRows)
    : book_(book), firstName_(firstName), maxDataRows_(maxDataRows)
{
    // An invalid row limit throws before any sheet is added to the book.
    if (maxDataRows_ == 0 || maxDataRows_ > kMaxRows - 1)
        throw std::invalid_argument("DataSheets: rows per sheet out of range");
    open();
}

void DataSheets::open()
{
    const int n = static_cast<int>(sheets_.size()) + 1;
    QString name = firstName_;
    if (n > 1)
        name = QStringLiteral("%1 (%2)").arg(firstName_.isEmpty() ? QStringLiteral("Sheet1") : firstName_).arg(n);
    sheets_.push_back(book_.addSheet(name));
    // An unnamed sheet is recorded as "Sheet" plus the book's sheet count at that point.
    names_ << (name.isEmpty() ? QStringLiteral("Sheet%1").arg(book_.sheetCount()) : name);
    used_ = 0;
    if (header_)
        header_(sheets_.back());
}

void DataSheets::setHeader(HeaderWriter header)
{
    header_ = std::move(header);
    if (header_)
        header_(sheets_.back());
}

DataSheets::Place DataSheets::next()
{
    // Rows count 1 to maxDataRows on each sheet, so the first record on a new sheet gets row 1.
    if (used_ == maxDataRows_)
        open();
    ++used_;
    return {sheets_.back(), used_};
}

}  // namespace est30::xlsx
