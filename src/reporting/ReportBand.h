#pragma once
// Bands and groups of a report definition.
#include "ReportItem.h"

#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace est30::reporting {

enum class BandKind { Title, PageHeader, Detail, GroupHeader, GroupFooter, Summary, PageFooter };

class Band {
public:
    explicit Band(BandKind kind) : kind_(kind) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }

    double height = 0;
    // Height follows the contents (the lowest visible item) instead of the
    // design height; either way stretching memos make the band grow.
    bool dynamicHeight = false;
    bool visible = true;
    // Runs before the band is laid out, with the band's row current.
    std::function<void()> beforePrint;

    ReportItem& add(ItemKind kind, const QString& name, double left, double top, double width, double height);
    ReportItem& label(const QString& text, double left, double top, double width, double height,
                      const FontSpec& font = {}, Align align = Align::Left);
    ReportItem& field(const QString& fieldName, double left, double top, double width, double height,
                      const FontSpec& font = {}, Align align = Align::Left, const QString& format = {});
    ReportItem& line(double left, double top, double width, double widthPt = 0.75);
    ReportItem& shape(double left, double top, double width, double height, QRgb fill);

    ReportItem* find(const QString& name) const;
    // A name written in the code: compared as it is, with no string made.
    ReportItem* find(QLatin1String name) const;
    const std::vector<std::unique_ptr<ReportItem>>& items() const { return items_; }
    bool empty() const { return items_.empty() && height <= 0; }

private:
    BandKind kind_;
    std::vector<std::unique_ptr<ReportItem>> items_;
};

struct Group {
    QString breakField;
    // Text of the group's outline node; the break field's value when empty.
    QString outlineField;
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
};

}  // namespace est30::reporting
