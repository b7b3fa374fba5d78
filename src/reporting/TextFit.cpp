#include "TextFit.h"

#include "BandLayout.h"
#include "FontLibrary.h"
#include "TextWrap.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace est30::reporting {
namespace {

constexpr double kEps = 0.01;
// Space kept between the glyphs of two columns, in ems of the text's size:
// a reader sees two columns, and text extraction, which starts a new word
// past a tenth of an em, reads two words.
constexpr double kColumnSpaceEm = 0.2;

double lineHeight(ReportItem& it) { return FontLibrary::instance().face(itemFace(it)).lineHeightMm(it.font.sizePt); }

// The height a neighbour takes on the page, or a negative value for an item
// that is not a column.
double columnHeight(ReportItem& n) {
    switch (n.kind) {
    case ItemKind::Label:
    case ItemKind::Field:
    case ItemKind::SystemValue:
    case ItemKind::Calc:
        return lineHeight(n);
    case ItemKind::Memo:
        return std::max(n.height, lineHeight(n));  // its column, even on a row it prints nothing
    case ItemKind::Image:
    case ItemKind::CheckBox:
        return n.height;
    case ItemKind::Line:
    case ItemKind::Shape:
    case ItemKind::SubReport:
        return -1;
    }
    return -1;
}

// Width of one code point (a surrogate pair counts once) at `i`, in
// thousandths of an em; `len` gets its length in UTF-16 units.
int codePointWidth(const FontFace& face, const QString& text, qsizetype i, int& len) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        len = 2;
        return face.width1000(face.glyph(QChar::surrogateToUcs4(c, text.at(i + 1))));
    }
    if (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
        len = 2;  // walking backwards: the pair ends here
        return face.width1000(face.glyph(QChar::surrogateToUcs4(text.at(i - 1), c)));
    }
    len = 1;
    return face.width1000(face.glyph(c.unicode()));
}

// The longest start of `text` no wider than limit1000, without trailing blanks.
QString keepStart(const QString& text, const FontFace& face, double limit1000) {
    int width = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        int len = 1;
        const int w = codePointWidth(face, text, end, len);
        if (width + w > limit1000)
            break;
        width += w;
        end += len;
    }
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The longest end of `text` no wider than limit1000, without leading blanks.
QString keepEnd(const QString& text, const FontFace& face, double limit1000) {
    int width = 0;
    qsizetype start = text.size();
    while (start > 0) {
        int len = 1;
        const int w = codePointWidth(face, text, start - 1, len);
        if (width + w > limit1000)
            break;
        width += w;
        start -= len;
    }
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

}  // namespace

Span freeSpan(const Band& band, ReportItem& item, double bandWidth) {
    Span s{0, bandWidth > 0 ? bandWidth : std::numeric_limits<double>::infinity()};
    const double top = item.top, bottom = item.top + lineHeight(item);
    const double space = ptToMm(item.font.sizePt * kColumnSpaceEm);
    const double right = item.left + item.width;
    for (const auto& ptr : band.items()) {
        ReportItem& n = *ptr;
        if (&n == &item || !n.visible || n.top >= bottom - kEps)
            continue;
        // What it would change is known before its height, which takes its font.
        const bool bounds = n.left > item.left + kEps && n.left - space < s.right;
        const bool follows = n.left + n.width < right - kEps && n.left + n.width + space > s.left;
        if (!bounds && !follows)
            continue;
        const double h = columnHeight(n);
        if (h < 0 || n.top + h <= top + kEps)
            continue;
        if (bounds)
            s.right = n.left - space;
        if (follows)
            s.left = n.left + n.width + space;
    }
    if (item.maxRight > right)
        s.right = std::min(s.right, item.maxRight - space);
    return s;
}

namespace {

// Where a text too wide for its box may print: its box widened by the free
// gap on the side it grows to.
Span roomFor(ReportItem& item, const Band& band, double bandWidth) {
    const Span free = freeSpan(band, item, bandWidth);
    const double boxRight = item.left + item.width;
    double from = item.left, to = boxRight;
    switch (item.align) {
    case Align::Left: to = free.right; break;
    case Align::Right: from = free.left; break;
    case Align::Center:
        from = free.left;
        to = free.right;
        break;
    }
    // A neighbour inside the box, or ending on its edge, leaves no gap: the
    // text keeps to its own box all the same.
    if (!(to > from)) {
        from = item.left;
        to = boxRight;
    }
    return {from, to};
}

}  // namespace

TextRun fitTextRun(const QString& raw, int faceIndex, ReportItem& item, const Band& band, double bandWidth,
                   bool condense) {
    const FontFace& face = FontLibrary::instance().face(faceIndex);
    int width1000 = 0;
    const QString text = face.printable(raw, width1000);
    const double sizePt = item.font.sizePt;
    TextRun run;
    run.font = faceIndex;
    run.sizePt = static_cast<float>(sizePt);
    run.color = item.color;
    run.text = text;
    run.baseline = item.top + face.ascentMm(sizePt);

    const double mmPer1000 = ptToMm(sizePt / 1000.0);
    const double width = width1000 * mmPer1000;
    const double boxRight = item.left + item.width;
    auto place = [&](double w) {
        switch (item.align) {
        case Align::Left: run.x = item.left; break;
        case Align::Right: run.x = boxRight - w; break;
        case Align::Center: run.x = item.left + (item.width - w) / 2; break;
        }
    };
    if (width <= item.width + kEps) {
        place(width);
        return run;
    }

    const Span span = roomFor(item, band, bandWidth);
    const double from = span.left, to = span.right;
    const double room = to - from;
    if (!(room > 0)) {
        run.x = item.left;  // a box of no width: nothing to keep to
        return run;
    }
    if (width <= room + kEps) {
        place(width);
        if (item.align == Align::Center)
            run.x = std::clamp(run.x, from, to - width);
        return run;
    }

    if (condense) {
        // Whole hundredths of a point, as the PDF writes sizes, rounded down.
        const double size = std::floor(sizePt * room / width * 100.0) / 100.0;
        run.sizePt = static_cast<float>(size);
        const double w = face.textWidth1000(text) * ptToMm(size / 1000.0);
        run.x = item.align == Align::Right ? to - w : from;
        return run;
    }

    const double limit1000 = room / mmPer1000 + 1e-6;
    if (item.align == Align::Right) {
        run.text = keepEnd(text, face, limit1000);
        run.x = to - face.textWidth1000(run.text) * mmPer1000;
    } else {
        run.text = keepStart(text, face, limit1000);
        run.x = from;
    }
    return run;
}

std::vector<TextRun> fitWrappedRuns(const QString& raw, int faceIndex, ReportItem& item, const Band& band,
                                    double bandWidth) {
    TextRun one = fitTextRun(raw, faceIndex, item, band, bandWidth, true);
    if (one.sizePt >= item.font.sizePt * kWrapMinScale - 1e-6)
        return {one};
    // Condensed that far it could not be read: whole lines at its size.
    const FontFace& face = FontLibrary::instance().face(faceIndex);
    const Span span = roomFor(item, band, bandWidth);
    const double room = std::max(span.right - span.left, item.width);
    const double from = span.right - span.left >= item.width ? span.left : item.left;
    const double lh = face.lineHeightMm(item.font.sizePt);
    std::vector<TextRun> runs;
    const QStringList lines = wrapText(face.printable(raw), face, item.font.sizePt, room, WrapMode::AnyCharacter);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        runs.push_back(makeTextRun(lines[i], faceIndex, item.font.sizePt, item.color, from, room, item.top + i * lh,
                                   item.align));
    }
    return runs;
}

}  // namespace est30::reporting
