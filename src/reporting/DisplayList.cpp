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
    for (const TextRun& t : o.texts) {
        texts.push_back(t);
        texts.back().x += dx;
        texts.back().baseline += dy;
    }
}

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
    o.clear();
}

void DisplayGroup::clear() {
    rects.clear();
    images.clear();
    lines.clear();
    texts.clear();
}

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
