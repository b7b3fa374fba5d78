/*
 * Builds a band's items and finds them by name. add makes each item on the heap, keeps it in the
 * band's vector of unique pointers and returns a reference to it, so that reference stays valid
 * while the band lives, even as later items are added. label, field, line and shape all go through
 * add with an empty name and then set their kind's own fields.
 */
#include "ReportBand.h"

namespace est30::reporting {

ReportItem& Band::add(ItemKind kind, const QString& name, double left, double top, double width, double height) {
    auto item = std::make_unique<ReportItem>();
    item->kind = kind;
    item->name = name;
    item->left = left;
    item->top = top;
    item->width = width;
    item->height = height;
    items_.push_back(std::move(item));
    return *items_.back();
}

ReportItem& Band::label(const QString& text, double left, double top, double width, double height,
                        const FontSpec& font, Align align) {
    ReportItem& it = add(ItemKind::Label, {}, left, top, width, height);
    it.caption = text;
    it.font = font;
    it.align = align;
    return it;
}

ReportItem& Band::field(const QString& fieldName, double left, double top, double width, double height,
                        const FontSpec& font, Align align, const QString& format) {
    ReportItem& it = add(ItemKind::Field, {}, left, top, width, height);
    it.field = fieldName;
    it.font = font;
    it.align = align;
    it.displayFormat = format;
    return it;
}

// The box is given height 0; the stroke's thickness is lineWidthPt.
ReportItem& Band::line(double left, double top, double width, double widthPt) {
    ReportItem& it = add(ItemKind::Line, {}, left, top, width, 0);
    it.lineWidthPt = widthPt;
    return it;
}

ReportItem& Band::shape(double left, double top, double width, double height, QRgb fill) {
    ReportItem& it = add(ItemKind::Shape, {}, left, top, width, height);
    it.fill = fill;
    return it;
}

// Returns the first item in insertion order whose name matches. An empty name matches nothing, so
// the unnamed items from the helpers are never found here.
ReportItem* Band::find(const QString& name) const {
    for (const auto& it : items_)
        if (!name.isEmpty() && it->name == name)
            return it.get();
    return nullptr;
}

ReportItem* Band::find(QLatin1String name) const {
    for (const auto& it : items_)
        if (!name.isEmpty() && it->name == name)
            return it.get();
    return nullptr;
}

}  // namespace est30::reporting
