#include "PagePainter.h"

#include "FontLibrary.h"
#include "Units.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <mutex>

namespace est30::reporting {
namespace {

QRawFont rawFont(int face, double pixelSize) {
    static std::mutex m;
    // Never destroyed: font engines must not be released after the
    // application object is gone at process exit.
    static auto& cache = *new QHash<QPair<int, int>, QRawFont>;
    const QPair<int, int> key{face, static_cast<int>(std::lround(pixelSize * 64))};
    std::lock_guard lock(m);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    QRawFont f(FontLibrary::instance().face(face).path(), pixelSize, QFont::PreferNoHinting);
    cache.insert(key, f);
    return f;
}

}  // namespace

void paintGroup(QPainter& p, const DisplayGroup& g, double s, QPointF o) {
    auto pt = [&](double x, double y) { return QPointF(o.x() + x * s, o.y() + y * s); };
    for (const RectItem& r : g.rects)
        p.fillRect(QRectF(pt(r.x, r.y), QSizeF(r.w * s, r.h * s)), QColor::fromRgba(r.fill));
    for (const ImageItem& im : g.images)
        p.drawImage(QRectF(pt(im.x, im.y), QSizeF(im.w * s, im.h * s)), im.image);
    for (const LineItem& l : g.lines) {
        QPen pen(QColor::fromRgba(l.color));
        pen.setWidthF(std::max(ptToMm(l.widthPt) * s, 0.0));
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(pt(l.x1, l.y1), pt(l.x2, l.y2));
    }
    const FontLibrary& lib = FontLibrary::instance();
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (const TextRun& t : g.texts) {
        if (t.text.isEmpty())
            continue;
        const FontFace& face = lib.face(t.font);
        const GlyphList glyphs = face.glyphs(t.text);
        const double pixelSize = ptToMm(t.sizePt) * s;
        if (pixelSize < 0.5)
            continue;
        QGlyphRun run;
        run.setRawFont(rawFont(t.font, pixelSize));
        indexes.resize(glyphs.size());
        positions.resize(glyphs.size());
        double x = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            indexes[i] = glyphs[i];
            positions[i] = QPointF(x, 0);
            x += ptToMm(face.width1000(glyphs[i]) * t.sizePt / 1000.0) * s;
        }
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        p.setPen(QColor::fromRgba(t.color));
        p.drawGlyphRun(pt(t.x, t.baseline), run);
    }
}

void paintPage(QPainter& p, const Page& page, double pxPerMm, QPointF origin) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto& g : page.shared)
        paintGroup(p, *g, pxPerMm, origin);
    paintGroup(p, page.content, pxPerMm, origin);
    p.restore();
}

}  // namespace est30::reporting
