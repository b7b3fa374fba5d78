/*
 * Moves display items between groups and releases a page's texts. append adds another group's
 * rectangles, images, lines and texts, each offset by dx and dy; the rvalue overload moves images
 * and texts and then empties the source. A page lists its shared groups' texts before its own.
 */
#include "DisplayList.h"

#include <QStringList>

namespace est30::reporting {

void DisplayGroup::append(const DisplayGroup& o, double dx, double dy) {
    for (RectItem r : o.rects) {
        r.x += dx;
        r.y += dy;
        rects.push_back(r);
    }
    for (ImageItem i : o.images) {
        i.x += dx;
        i.y += dy;
        images.push_back(std::move(i));
    }
    for (LineItem l : o.lines) {
        l.x1 += dx;
        l.x2 += dx;
        l.y1 += dy;
        l.y2 += dy;
        lines.push_back(l);
    }
    // Text runs are placed by baseline, so the vertical offset goes to the baseline.
    for (const TextRun& t : o.texts) {
        texts.push_back(t);
        texts.back().x += dx;
        texts.back().baseline += dy;
    }
}

// Rectangles and lines are small and copied; images and texts are moved out of o.
void DisplayGroup::append(DisplayGroup&& o, double dx, double dy) {
    for (RectItem r : o.rects) {
        r.x += dx;
        r.y += dy;
        rects.push_back(r);
    }
    for (ImageItem& i : o.images) {
        i.x += dx;
        i.y += dy;
        images.push_back(std::move(i));
    }
    for (LineItem l : o.lines) {
        l.x1 += dx;
        l.x2 += dx;
        l.y1 += dy;
        l.y2 += dy;
        lines.push_back(l);
    }
    for (TextRun& t : o.texts) {
        t.x += dx;
        t.baseline += dy;
        texts.push_back(std::move(t));
    }
    // The source is left empty and can be filled again.
    o.clear();
}

void DisplayGroup::clear() {
    rects.clear();
    images.clear();
    lines.clear();
    texts.clear();
}

Page::~Page() {
    // The writer thread read the texts last: each string's header, which
    // the release counts down, is fetched a few texts ahead instead of
    // waited for one by one.
    std::vector<TextRun>& t = content.texts;
    constexpr size_t kAhead = 8;
    // Prefetches the first eight headers before any release.
    for (size_t i = 0; i < t.size() && i < kAhead; ++i)
        __builtin_prefetch(t[i].text.data_ptr().d_ptr(), 1);
    for (size_t i = 0; i < t.size(); ++i) {
        if (i + kAhead < t.size())
            __builtin_prefetch(t[i + kAhead].text.data_ptr().d_ptr(), 1);
        // Each string is released here in order, so when the vector itself is destroyed it holds
        // only empty strings.
        t[i].text = QString();
    }
}

// Texts of the shared groups come first, in their order, then the page's own.
QStringList Page::texts() const {
    QStringList out;
    for (const auto& g : shared)
        for (const TextRun& t : g->texts)
            out << t.text;
    for (const TextRun& t : content.texts)
        out << t.text;
    return out;
}

}  // namespace est30::reporting
