#pragma once
// A written workbook read back from its XML: sheet names in order, and each
// cell's kind and value as a spreadsheet program would take them.
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace est30::testing {

struct ReadCell {
    enum class Kind { Missing, Number, Text, Date };
    Kind kind = Kind::Missing;
    QString value;   // the stored number as written, or the text
    QString format;  // number format code of a date cell
    double number() const { return value.toDouble(); }
};

struct ReadSheet {
    QString name;
    std::map<QString, ReadCell> cells;  // by reference, "A1"
    std::map<int, double> widths;       // 1-based column -> width, where set
    int lastRow = 0;                    // 1-based; 0 when no cell
    ReadCell cell(const QString& ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? ReadCell{} : it->second;
    }
    // The texts/values of one row, columns A.. up to the last one present.
    QStringList row(int r) const;
};

struct ReadWorkbook {
    std::vector<ReadSheet> sheets;
    QStringList names() const;
    const ReadSheet& sheet(int i) const { return sheets.at(static_cast<size_t>(i)); }
};

// Throws std::runtime_error when the zip or any XML part is malformed.
ReadWorkbook readWorkbook(const QString& path);

// "A1" style reference of a 1-based row and column.
QString cellRef(int row, int col);

}  // namespace est30::testing
