/*
 * Draws every tool-bar glyph with vector strokes on a 16 x 16 grid, through a QIconEngine. That
 * engine scales the grid to whatever square the icon is asked to fill. draw picks the shape for
 * each Glyph from a handful of helpers: page, lines, arrowRight, magnifier and checkBox. The
 * colours come from a Palette, which the disabled mode turns grey. The helpers share the painter's
 * pen and brush, so each one draws with whatever the last call set.
 */
#include "forms/ToolGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace est30::forms {

namespace {

// Colours of the family's tool bars: navy lines, a few plain accents.
struct Palette {
    QColor line{0, 0, 128};
    QColor paper{Qt::white};
    QColor body{192, 192, 192};
    QColor green{0, 128, 0};
    QColor red{192, 0, 0};
    QColor wood{160, 96, 32};
    QColor blue{58, 110, 165};
    QColor glass{200, 225, 255};
};

// In Disabled mode every accent and the line colour become one grey, and body and glass become
// lighter greys. Paper stays white, so the shapes keep their outline against the fill.
Palette paletteFor(QIcon::Mode mode)
{
    Palette p;
    if (mode == QIcon::Disabled) {
        const QColor grey(150, 150, 150);
        p.line = p.green = p.red = p.wood = p.blue = grey;
        p.body = QColor(215, 215, 215);
        p.glass = QColor(235, 235, 235);
    }
    return p;
}

// The fold is 30% of the width, and it cuts the top-right corner into a dog-ear. A 7-wide page
// gets a 2.1 fold. The page is filled with paper under the current pen, and the brush is left set
// to paper.
void page(QPainter& p, const Palette& c, const QRectF& r)
{
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(c.paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws n horizontal lines, step apart, starting at y0, with the painter's current pen.
void lines(QPainter& p, qreal x0, qreal x1, qreal y0, int n, qreal step)
{
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x0, y0 + i * step), QPointF(x1, y0 + i * step));
}

void arrowRight(QPainter& p, const QColor& colour, qreal x0, qreal x1, qreal y)
{
    // The pen is left set on the painter, so any later stroke in the same glyph also draws 1.6
    // wide in this colour.
    QPen pen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    p.drawLine(QPointF(x1, y), QPointF(x1 - 3, y - 3));
    p.drawLine(QPointF(x1, y), QPointF(x1 - 3, y + 3));
}

void magnifier(QPainter& p, const Palette& c, QPointF centre, qreal radius)
{
    p.setPen(QPen(c.line, 1.2));
    p.setBrush(c.glass);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(c.wood, 2.2, Qt::SolidLine, Qt::RoundCap));
    // 0.72 is close to cos 45°, so the handle starts on the rim at the lower-right diagonal and
    // runs 4 units outward.
    const qreal d = radius * 0.72;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d + 4, d + 4));
}

void checkBox(QPainter& p, const Palette& c, const QRectF& r, bool ticked)
{
    p.setPen(QPen(c.line, 1));
    p.setBrush(c.paper);
    p.drawRect(r);
    // An unticked box is only the outlined square.
    if (!ticked)
        return;
    p.setPen(QPen(c.green, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{r.topLeft() + QPointF(1.5, r.height() * 0.5), r.topLeft() + QPointF(r.width() * 0.42, r.height() - 1.5),
                             r.topRight() + QPointF(-1.2, 1.5)});
}

// Draws on a 16 x 16 grid.
void draw(QPainter& p, Glyph g, QIcon::Mode mode)
{
    const Palette c = paletteFor(mode);
    // The pen is reset for every glyph. The .5 coordinates below put 1-unit lines on pixel centres
    // when the scale is 1, so at 16 pixels they stay sharp.
    p.setPen(QPen(c.line, 1));
    switch (g) {
    case Glyph::Sair:
        p.setBrush(c.wood);
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setBrush(c.paper);
        p.drawEllipse(QPointF(8, 8.5), 0.8, 0.8);
        arrowRight(p, c.red, 7, 15, 8);
        return;
    case Glyph::Imprime:
        page(p, c, QRectF(4.5, 0.5, 7, 6));
        p.setBrush(c.body);
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
        page(p, c, QRectF(4.5, 9.5, 7, 6));
        lines(p, 6, 10, 12, 2, 2);
        p.setBrush(c.green);
        p.drawRect(QRectF(11.5, 7, 1.5, 1));
        return;
    case Glyph::Visualiza:
        page(p, c, QRectF(1.5, 0.5, 9, 12));
        lines(p, 3, 8, 4, 3, 2);
        magnifier(p, c, QPointF(9.5, 9.5), 3.2);
        return;
    case Glyph::Exportar:
        page(p, c, QRectF(1.5, 0.5, 9, 14));
        lines(p, 3, 8, 4, 2, 2);
        arrowRight(p, c.green, 5, 15, 11);
        return;
    case Glyph::Envia:
        p.setBrush(c.paper);
        p.drawRect(QRectF(0.5, 3.5, 15, 9));
        p.drawPolyline(QPolygonF{{0.5, 3.5}, {8, 9}, {15.5, 3.5}});
        return;
    case Glyph::Localizar:
        magnifier(p, c, QPointF(6.5, 6.5), 4.8);
        return;
    case Glyph::Detalhes:
        page(p, c, QRectF(2.5, 0.5, 11, 15));
        // The blue pen set here is the one that lines() then uses.
        p.setPen(QPen(c.blue, 1));
        lines(p, 4.5, 11.5, 4.5, 5, 2.2);
        return;
    case Glyph::Grafico:
        p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15.5, 14.5));
        p.setBrush(c.blue);
        p.drawRect(QRectF(3.5, 8.5, 3, 6));
        p.setBrush(c.green);
        p.drawRect(QRectF(7.5, 4.5, 3, 10));
        p.setBrush(c.red);
        p.drawRect(QRectF(11.5, 2.5, 3, 12));
        return;
    case Glyph::Salvar:
        p.setBrush(c.blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(c.paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(c.body);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        return;
    case Glyph::Ok:
        p.setPen(QPen(c.green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{2, 8.5}, {6.5, 13}, {14, 3}});
        return;
    case Glyph::Cancel:
        p.setPen(QPen(c.red, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        return;
    case Glyph::Table:
        p.setBrush(c.paper);
        p.drawRect(QRectF(0.5, 1.5, 15, 13));
        p.setBrush(c.blue);
        p.drawRect(QRectF(0.5, 1.5, 15, 3));
        // These lines still use the navy pen; the setBrush above changes only the fill.
        lines(p, 0.5, 15.5, 8.5, 2, 3);
        p.drawLine(QPointF(6, 1.5), QPointF(6, 14.5));
        return;
    case Glyph::MarcarTodos:
        checkBox(p, c, QRectF(1.5, 0.5, 8, 8), true);
        checkBox(p, c, QRectF(6.5, 7.5, 8, 8), true);
        return;
    case Glyph::DesmarcarTodos:
        checkBox(p, c, QRectF(1.5, 0.5, 8, 8), false);
        checkBox(p, c, QRectF(6.5, 7.5, 8, 8), false);
        return;
    case Glyph::InverterSelecao:
        checkBox(p, c, QRectF(1.5, 0.5, 8, 8), true);
        checkBox(p, c, QRectF(6.5, 7.5, 8, 8), false);
        return;
    }
}

class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Glyph g) : glyph_(g) {}

    // Draws into the largest square that fits, centred. A 20 x 12 rect gives side 12, a 4-pixel x
    // offset and a scale of 0.75. save and restore keep the caller's painter state untouched.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        draw(*painter, glyph_, mode);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // The transparent fill lets only the strokes cover the button behind.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // Copies carry only the glyph, which is all the state the engine has.
    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("est30.glyph"); }

private:
    Glyph glyph_;
};

}  // namespace

QIcon toolGlyph(Glyph glyph)
{
    // QIcon takes ownership of the engine and deletes it with the icon.
    return QIcon(new GlyphEngine(glyph));
}

}  // namespace est30::forms
