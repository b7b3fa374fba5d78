#pragma once
// Lays out one band for one row: the items' texts, lines, boxes and
// pictures relative to the band's top left, and the height the band takes.
#include "DisplayList.h"
#include "ReportBand.h"
#include "db/Value.h"

#include <QDateTime>
#include <QLocale>
#include <vector>

namespace est30::reporting {

class Pipeline;

struct RowContext {
    const Pipeline* pipeline = nullptr;          // resolves field names
    const std::vector<db::Value>* row = nullptr; // the row's values by field index
    int pageNumber = 0;
    QDateTime printDateTime;
    QLocale locale;
    double bandWidth = 0;   // where the band's printable area ends; 0: no edge
};

struct LaidOutBand {
    DisplayGroup fixed;     // items that look the same on every page (split mode)
    DisplayGroup content;
    double height = 0;      // whole band, the sub-report's design box included
    double contentBottom = 0;  // lowest printed item other than the sub-report
    ReportItem* subReport = nullptr;  // visible sub-report item, if any
    double subReportTop = 0;
};

// A check box prints a square frame of this share of its box's shorter side,
// centred in the box.
constexpr double kCheckBoxScale = 0.75;

// Items whose text never depends on the row, the page or a total.
bool isFixedItem(const ReportItem& item);

// splitFixed: fixed items go to `fixed` instead of `content`;
// skipFixed: fixed items are left out (their group is already shared).
LaidOutBand layoutBand(Band& band, const RowContext& ctx, bool splitFixed = false, bool skipFixed = false);

// The text a Field, Calc or SystemValue item prints for the context.
QString itemText(ReportItem& item, const RowContext& ctx);

// Text run of a single line placed in a box by its alignment.
TextRun makeTextRun(const QString& text, const FontSpec& font, QRgb color, double left, double width,
                    double top, Align align);
TextRun makeTextRun(const QString& text, int face, double sizePt, QRgb color, double left, double width,
                    double top, Align align);
// The item's font face, resolved once while its font stays the same.
int itemFace(ReportItem& item);

}  // namespace est30::reporting
