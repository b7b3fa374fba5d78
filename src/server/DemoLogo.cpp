// Company logos for the demo plant: small BMPs drawn pixel by pixel, so no
// font or GUI application is needed.
#include "server/DemoPlant.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace est30::server {

QByteArray demoLogo(int variant)
{
    static const QRgb palette[] = {qRgb(0, 110, 60), qRgb(170, 20, 30), qRgb(20, 70, 150), qRgb(120, 80, 20)};
    const QRgb main = palette[(variant - 1 + 4) % 4];
    const QRgb light = QColor(main).lighter(160).rgb();
    const int w = 186, h = 98;  // the header's 31 x 16.4 mm box, at about 150 dpi
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // An emblem: a disc with a ring and a pair of horns cut out of it ...
    const int cx = 46, cy = 49, r = 40;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            if (d2 <= r * r) {
                line[x] = d2 >= (r - 5) * (r - 5) ? light : main;
                const int hx = dx < 0 ? -dx : dx;
                if (dy < -4 && dy > -26 && hx > 8 && hx < 24 && (hx - 8) * 2 > -dy - 10)
                    line[x] = qRgb(255, 255, 255);
            }
            // ... and three bars standing for the company's name.
            const int bars[][3] = {{30, 80, 96}, {48, 70, 96}, {62, 48, 96}};
            for (const auto& b : bars)
                if (x >= b[2] && x < b[2] + b[1] && y >= b[0] && y < b[0] + (b[0] == 30 ? 12 : 7))
                    line[x] = b[0] == 30 ? main : light;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return bytes;
}

}  // namespace est30::server
