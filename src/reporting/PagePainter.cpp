#include "PagePainter.h"

#include "FontLibrary.h"
#include "Units.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <mutex>

namespace est30::reporting {
namespace {

// The face's file as Qt's font database has it. Qt's PDF engine (the
// printer's and a print to file) embeds only a font it knows by file name;
// a QRawFont read from a file is a font from memory, which it draws as
// outlines: no text in the file, and hundreds of kilobytes a page. Null when
// the database gives another file (a different version of the same face).
QRawFont namedFont(int face) {
    const QString& path = FontLibrary::instance().face(face).path();
    const QRawFont fromFile(path, 64, QFont::PreferNoHinting);
    const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
    if (families.isEmpty())
        return {};
    QFont font(families.first());
    font.setStyleName(fromFile.styleName());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(64);
    QRawFont named = QRawFont::fromFont(font);
    if (!named.isValid() || named.fontTable("head") != fromFile.fontTable("head"))
        return {};
    return named;
}

QRawFont rawFont(int face, double pixelSize, bool forPdf) {
    static std::mutex m;
    // Never destroyed: font engines must not be released after the
    // application object is gone at process exit.
    static auto& cache = *new QHash<QPair<int, int>, QRawFont>;
    static auto& named = *new QHash<int, QRawFont>;
    const QPair<int, int> key{face * 2 + int(forPdf), static_cast<int>(std::lround(pixelSize * 64))};
    std::lock_guard lock(m);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    QRawFont f;
    if (forPdf) {
        auto n = named.constFind(face);
        if (n == named.constEnd())
            n = named.insert(face, namedFont(face));
        if (n->isValid()) {
            f = *n;
            f.setPixelSize(pixelSize);
        }
    }
    if (!f.isValid())
        f = QRawFont(FontLibrary::instance().face(face).path(), pixelSize, QFont::PreferNoHinting);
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
    const bool forPdf = (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf) ||
                        (p.device() && p.device()->devType() == QInternal::Printer);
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
        run.setRawFont(rawFont(t.font, pixelSize, forPdf));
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
    // Qt's PDF engine (printer, print to file) writes pictures as JPEG otherwise.
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    for (const auto& g : page.shared)
        paintGroup(p, *g, pxPerMm, origin);
    paintGroup(p, page.content, pxPerMm, origin);
    p.restore();
}

}  // namespace est30::reporting
