/*
 * Lays out the items of one band for one row into display groups of text runs, lines, rectangles
 * and images, placed relative to the band's top left. layoutBand walks the band's items in order:
 * fixed items may go to a separate group or be skipped, each item kind is drawn by its helper, and
 * each item's top and height are recorded so that a sub-report can be moved below an item placed
 * before it. The items are taken by non-const reference because several helpers keep per-item
 * caches on them: the resolved field index, the last formatted number or date, wrapped memo lines
 * and the resolved font face.
 */
#include "BandLayout.h"

#include "DisplayFormat.h"
#include "FontLibrary.h"
#include "Pipeline.h"
#include "TextFit.h"
#include "TextWrap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace est30::reporting {
namespace {

constexpr double kEps = 0.01;

db::Value fieldValue(ReportItem& item, const RowContext& ctx) {
    if (!ctx.pipeline || item.field.isEmpty())
        return {};
    // -2 marks an index not yet looked up; the pipeline resolves the name once and the result
    // stays on the item, so any negative result keeps returning an empty value without a second
    // lookup.
    if (item.fieldIndex == -2)
        item.fieldIndex = ctx.pipeline->fieldIndex(item.field);
    if (item.fieldIndex < 0)
        return {};
    // A given row is read by index, and an index past its end gives an empty value; without a row,
    // the pipeline supplies the value.
    if (ctx.row)
        return static_cast<size_t>(item.fieldIndex) < ctx.row->size() ? (*ctx.row)[static_cast<size_t>(item.fieldIndex)]
                                                                      : db::Value();
    return ctx.pipeline->value(item.fieldIndex);
}

// A field's text. Numbers and dates repeat from row to row: the text of the
// item's last one is reused when nothing it depends on changed.
QString fieldText(ReportItem& item, const db::Value& v, const QLocale& locale) {
    using K = db::Value::Kind;
    const K k = v.kind();
    if (k != K::Integer && k != K::Float && k != K::DateTime)
        return formatValue(v, item.displayFormat, locale, item.blankWhenZero);
    // The cache key is the value's exact bits, the integer itself or the double's bit pattern, so
    // 0.0 and -0.0 are told apart.
    uint64_t bits = 0;
    if (k == K::Integer) {
        bits = static_cast<uint64_t>(v.rawInt());
    } else {
        const double d = v.rawDouble();
        std::memcpy(&bits, &d, sizeof bits);
    }
    ReportItem::LastText& last = item.lastText;
    // The kind is compared too, since an integer and a double can share the same bits.
    if (last.kind == int(k) && last.bits == bits && last.blankWhenZero == item.blankWhenZero &&
        last.format == item.displayFormat && last.locale == locale)
        return last.text;
    last.text = formatValue(v, item.displayFormat, locale, item.blankWhenZero);
    last.kind = int(k);
    last.bits = bits;
    last.blankWhenZero = item.blankWhenZero;
    last.format = item.displayFormat;
    last.locale = locale;
    return last.text;
}

// Whether a one-line text that does not fit is condensed rather than cut.
bool condenses(const ReportItem& item, const db::Value* value) {
    switch (item.overflow) {
    case Overflow::Cut: return false;
    case Overflow::Condense:
    case Overflow::Wrap: return true;
    case Overflow::Auto: break;
    }
    // Under Auto, every kind other than Field condenses; a field condenses only for a number or
    // date, so text fields are cut.
    if (item.kind != ItemKind::Field)
        return true;  // labels, totals, page numbers and dates
    const db::Value::Kind k = value ? value->kind() : db::Value::Kind::Null;
    return k == db::Value::Kind::Integer || k == db::Value::Kind::Float || k == db::Value::Kind::DateTime;
}

struct Placed {
    double top = 0;
    double height = 0;
};

double addMemo(DisplayGroup& out, ReportItem& item, const RowContext& ctx, double top) {
    const int fi = itemFace(item);
    const FontFace& face = FontLibrary::instance().face(fi);
    // A memo without a field prints its caption; otherwise it prints the field's value as text.
    const QString raw = item.field.isEmpty() ? item.caption : fieldValue(item, ctx).asText();
    ReportItem::MemoLines& memo = item.memoLines;
    // The wrapped lines depend on face, size, width and wrap, so any change to these empties all
    // 64 slots.
    if (memo.face != fi || memo.sizePt != item.font.sizePt || memo.width != item.width || memo.wrap != item.wrap) {
        constexpr size_t kEntries = 64;
        memo.entries.assign(kEntries, {});
        memo.face = fi;
        memo.sizePt = item.font.sizePt;
        memo.width = item.width;
        memo.wrap = item.wrap;
    }
    // The slot is chosen by the text's hash modulo 64; a different text with the same slot
    // replaces the entry, as the raw-text check below detects.
    ReportItem::MemoLines::Entry& last = memo.entries[qHash(raw) % memo.entries.size()];
    if (!last.set || last.raw != raw) {
        last.text = face.printable(raw, true);
        last.lines = wrapText(last.text, face, item.font.sizePt, item.width, item.wrap);
        last.raw = raw;
        last.set = true;
    }
    const QString& text = last.text;
    const QStringList& lines = last.lines;
    const double lh = face.lineHeightMm(item.font.sizePt);
    // An empty text needs no height, whatever the wrapped list holds.
    const double needed = text.isEmpty() ? 0 : lines.size() * lh;
    // A stretching memo grows to fit its lines but never drops below its design height; otherwise
    // the design height holds, clamped at zero.
    const double h = item.stretch ? std::max(item.height, needed) : std::max(0.0, item.height);
    // Lines beyond the height are cut: a 10 mm box with 4 mm lines shows floor(10.01 / 4) = 2
    // lines.
    const int fit = std::min<int>(static_cast<int>(lines.size()), static_cast<int>(std::floor((h + kEps) / lh)));
    for (int i = 0; i < fit; ++i) {
        // A blank line draws nothing but keeps its place, since each line's top is i * lh.
        if (lines[i].isEmpty())
            continue;
        out.texts.push_back(makeTextRun(lines[i], fi, item.font.sizePt, item.color, item.left, item.width, top + i * lh, item.align));
    }
    return h;
}

void addCheckBox(DisplayGroup& out, const ReportItem& it, double top) {
    // A square inside the item's box, centred: boxes as tall as the rows
    // they stand in would print their frames over each other's.
    const double side = kCheckBoxScale * std::min(it.width, it.height);
    // A box 10 wide and 6 high gives side 0.75 * 6 = 4.5, placed 2.75 from the left and 0.75 from
    // the top.
    const double l = it.left + (it.width - side) / 2, t = top + (it.height - side) / 2, w = side, h = side;
    const float pen = 0.5f;
    out.lines.push_back({l, t, l + w, t, pen, it.color});
    out.lines.push_back({l + w, t, l + w, t + h, pen, it.color});
    out.lines.push_back({l + w, t + h, l, t + h, pen, it.color});
    out.lines.push_back({l, t + h, l, t, pen, it.color});
    // The tick is two strokes drawn with a heavier pen than the frame.
    if (it.checked) {
        out.lines.push_back({l + 0.2 * w, t + 0.5 * h, l + 0.42 * w, t + 0.78 * h, 1.0f, it.color});
        out.lines.push_back({l + 0.42 * w, t + 0.78 * h, l + 0.82 * w, t + 0.2 * h, 1.0f, it.color});
    }
}

void addImage(DisplayGroup& out, const ReportItem& it, double top) {
    if (it.picture.isNull() || it.width <= 0 || it.height <= 0)
        return;
    double w = it.width, h = it.height;
    // The picture is scaled by the smaller ratio and kept at the box's top left: a 200 by 50
    // picture in a 40 by 20 box gets s = 0.2 and prints 40 by 10.
    if (it.keepAspect) {
        const double s = std::min(it.width / it.picture.width(), it.height / it.picture.height());
        w = it.picture.width() * s;
        h = it.picture.height() * s;
    }
    out.images.push_back({it.left, top, w, h, it.picture});
}

void addLine(DisplayGroup& out, const ReportItem& it, double top) {
    const double l = it.left, r = it.left + it.width, b = top + it.height;
    // Only one edge of the item's box is drawn, with the pen width in points.
    switch (it.edge) {
    case LineEdge::Top: out.lines.push_back({l, top, r, top, float(it.lineWidthPt), it.color}); break;
    case LineEdge::Bottom: out.lines.push_back({l, b, r, b, float(it.lineWidthPt), it.color}); break;
    case LineEdge::Left: out.lines.push_back({l, top, l, b, float(it.lineWidthPt), it.color}); break;
    case LineEdge::Right: out.lines.push_back({r, top, r, b, float(it.lineWidthPt), it.color}); break;
    }
}

}  // namespace

bool isFixedItem(const ReportItem& item) {
    switch (item.kind) {
    case ItemKind::Field:
    case ItemKind::SystemValue:
    case ItemKind::Calc:
    case ItemKind::SubReport:
        return false;
    case ItemKind::Memo:
        // A memo is fixed only when it prints its caption.
        return item.field.isEmpty();
    default:
        return true;
    }
}

int itemFace(ReportItem& it) {
    // The family is nearly always the very text it was resolved for.
    const bool sameFamily = (it.faceKey.family.constData() == it.font.family.constData() &&
                             it.faceKey.family.size() == it.font.family.size()) ||
                            it.faceKey.family == it.font.family;
    // Size is not part of the key: the face is resolved from family, bold and italic, and size is
    // passed separately wherever the face is used.
    if (it.faceIndex < 0 || it.faceKey.bold != it.font.bold || it.faceKey.italic != it.font.italic || !sameFamily) {
        it.faceIndex = FontLibrary::instance().faceIndex(it.font);
        it.faceKey = it.font;
    }
    return it.faceIndex;
}

TextRun makeTextRun(const QString& text, const FontSpec& font, QRgb color, double left, double width, double top,
                    Align align) {
    // Resolves the face on every call, without an item's cache.
    return makeTextRun(text, FontLibrary::instance().faceIndex(font), font.sizePt, color, left, width, top, align);
}

TextRun makeTextRun(const QString& text, int faceIndex, double sizePt, QRgb color, double left, double width,
                    double top, Align align) {
    const FontFace& face = FontLibrary::instance().face(faceIndex);
    TextRun run;
    run.font = faceIndex;
    run.sizePt = static_cast<float>(sizePt);
    run.color = color;
    run.text = text;
    // Glyph ids are the devices' business; a left-aligned text does not
    // even need its width here.
    if (align == Align::Left) {
        run.x = left;
    } else {
        const double w = face.textWidthMm(text, sizePt);
        // Centred, a 20 mm text in a 50 mm box starts 15 mm in; a text wider than its box starts
        // left of the box.
        run.x = align == Align::Right ? left + width - w : left + (width - w) / 2;
    }
    // The box's top is the top of the text's ascent.
    run.baseline = top + face.ascentMm(sizePt);
    return run;
}

QString itemText(ReportItem& item, const RowContext& ctx) {
    switch (item.kind) {
    case ItemKind::Label:
        return item.caption;
    case ItemKind::Field:
        return formatValue(fieldValue(item, ctx), item.displayFormat, ctx.locale, item.blankWhenZero);
    case ItemKind::SystemValue:
        switch (item.system) {
        case SystemValueKind::PageNumber:
            return QString::number(ctx.pageNumber);
        case SystemValueKind::PrintDate:
            return formatDate(db::toJulianDay(ctx.printDateTime),
                              item.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : item.displayFormat);
        case SystemValueKind::PrintDateTime:
            return formatDate(db::toJulianDay(ctx.printDateTime), item.displayFormat.isEmpty()
                                                                        ? QStringLiteral("dd/mm/yyyy hh:nn:ss")
                                                                        : item.displayFormat);
        }
        return {};
    case ItemKind::Calc: {
        // A Calc total prints with its error term added; a count prints as a number.
        const double v = item.calc == CalcKind::Count ? double(item.count) : item.total + item.totalError;
        if (item.blankWhenZero && v == 0)
            return {};
        return formatNumber(v, item.displayFormat, ctx.locale);
    }
    default:
        return {};
    }
}

// Items are handled in the band's order, which decides what a sub-report can be shifted below.
LaidOutBand layoutBand(Band& band, const RowContext& ctx, bool splitFixed, bool skipFixed) {
    LaidOutBand out;
    out.content.texts.reserve(band.items().size());
    // Each drawn item's top and laid-out height, stretch included.
    std::vector<std::pair<const ReportItem*, Placed>> placed;
    placed.reserve(band.items().size());
    double bottom = 0, stretchBottom = 0;
    for (const auto& ptr : band.items()) {
        ReportItem& it = *ptr;
        if (!it.visible)
            continue;
        // A sub-report draws nothing here; only items placed before it can push it down, and when
        // several are visible the last one is kept.
        if (it.kind == ItemKind::SubReport) {
            double top = it.top;
            for (const auto& [other, where] : placed)
                if (other->name == it.shiftBelow && !it.shiftBelow.isEmpty())
                    top = std::max(top, where.top + where.height);
            out.subReport = &it;
            out.subReportTop = top;
            continue;
        }
        const bool fixed = isFixedItem(it);
        // A skipped fixed item still counts toward the bottom, so the band's height matches the
        // run in which it was drawn.
        if (fixed && skipFixed) {
            bottom = std::max(bottom, it.top + it.height);
            continue;
        }
        DisplayGroup& dst = fixed && splitFixed ? out.fixed : out.content;
        double h = it.height;
        switch (it.kind) {
        case ItemKind::Field: {
            const db::Value v = fieldValue(it, ctx);
            const QString text = fieldText(it, v, ctx.locale);
            // An empty text draws nothing, but the item is still placed at its design height.
            if (text.isEmpty())
                break;
            if (it.overflow != Overflow::Wrap) {
                dst.texts.push_back(fitTextRun(text, itemFace(it), it, band, ctx.bandWidth, condenses(it, &v)));
                break;
            }
            const std::vector<TextRun> runs = fitWrappedRuns(text, itemFace(it), it, band, ctx.bandWidth);
            // Wrapped fields stretch whenever they take more than one line: 3 lines of 4 mm in an
            // 8 mm item give 12 mm.
            if (runs.size() > 1) {
                h = std::max(h, runs.size() * FontLibrary::instance().face(itemFace(it)).lineHeightMm(it.font.sizePt));
                stretchBottom = std::max(stretchBottom, it.top + h);
            }
            dst.texts.insert(dst.texts.end(), runs.begin(), runs.end());
            break;
        }
        case ItemKind::Label:
        case ItemKind::SystemValue:
        case ItemKind::Calc: {
            const QString text = itemText(it, ctx);
            if (!text.isEmpty())
                dst.texts.push_back(fitTextRun(text, itemFace(it), it, band, ctx.bandWidth, condenses(it, nullptr)));
            break;
        }
        case ItemKind::Memo:
            h = addMemo(dst, it, ctx, it.top);
            if (it.stretch)
                stretchBottom = std::max(stretchBottom, it.top + h);
            break;
        case ItemKind::Line: addLine(dst, it, it.top); break;
        case ItemKind::Shape:
            if (it.width > 0 && it.height > 0)
                dst.rects.push_back({it.left, it.top, it.width, it.height, it.fill});
            break;
        case ItemKind::Image: addImage(dst, it, it.top); break;
        case ItemKind::CheckBox: addCheckBox(dst, it, it.top); break;
        case ItemKind::SubReport: break;
        }
        // Heights recorded here are the stretched ones, so a sub-report below a grown memo moves
        // down too.
        placed.push_back({&it, {it.top, h}});
        bottom = std::max(bottom, it.top + h);
    }
    out.contentBottom = bottom;
    // A dynamic band is as tall as its lowest item, even below its design height; otherwise only
    // stretching items can make it taller than designed.
    out.height = band.dynamicHeight ? bottom : std::max(band.height, stretchBottom);
    // The band reaches at least the sub-report's top.
    if (out.subReport)
        out.height = std::max(out.height, out.subReportTop);
    return out;
}

}  // namespace est30::reporting
