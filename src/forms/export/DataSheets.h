#pragma once
// The data sheets of one export: the first, and a further one each time a
// sheet's 1,048,575 data rows are full, each with the header row again.
// Hands out the sheet and row of each next record, in order.
#include "forms/export/XlsxBook.h"

#include <QStringList>

#include <functional>

namespace est30::xlsx {

class DataSheets {
public:
    using HeaderWriter = std::function<void(int sheet)>;

    // An empty first name lets the writer name the sheet ("Sheet1"); further
    // sheets are "<first name> (2)", "(3)"...
    DataSheets(XlsxBook& book, const QString& firstName, uint32_t maxDataRows = kMaxRows - 1);

    // Writes the header on the current sheet and on every further one.
    void setHeader(HeaderWriter header);

    struct Place {
        int sheet;
        uint32_t row;
    };
    Place next();

    QStringList names() const { return names_; }
    const std::vector<int>& sheets() const { return sheets_; }

private:
    void open();

    XlsxBook& book_;
    QString firstName_;
    uint32_t maxDataRows_;
    HeaderWriter header_;
    QStringList names_;
    std::vector<int> sheets_;
    uint32_t used_ = 0;
};

}  // namespace est30::xlsx
