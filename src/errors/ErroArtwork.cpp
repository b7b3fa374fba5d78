/*
 * Paints the error window's two pixmaps at run time with QPainter. The first is a white frame
 * whose left third is a blue band carrying the name. The second is a dark-blue disc holding a
 * tapered white bar above a dot.
 */
#include "errors/ErroArtwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace est30::errors {

namespace {
const QColor kBlue(0, 51, 153);
const QColor kDarkBlue(0, 32, 96);
}  // namespace

QPixmap erroBackground(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With the default width of 479 pixels, the band is 159 pixels wide.
    const int band = size.width() / 3;
    p.fillRect(0, 0, band, size.height(), kBlue);
    p.setPen(QPen(kBlue, 4));
    // The 4-pixel pen is centred 2 pixels in, so the whole border stays inside the pixmap.
    p.drawRect(QRectF(2, 2, size.width() - 4, size.height() - 4));
    QFont f(QStringLiteral("Liberation Sans"), 26, QFont::Bold, true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, band, size.height()), Qt::AlignCenter, QStringLiteral("KRELO"));
    return pm;
}

QPixmap erroIcon()
{
    QPixmap pm(48, 49);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkBlue);
    p.drawEllipse(QRectF(1, 1, 46, 46));
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(20, 9);
    bar.lineTo(28, 9);
    bar.lineTo(26, 31);
    bar.lineTo(22, 31);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(20.5, 34, 7, 7));
    return pm;
}

}  // namespace est30::errors
