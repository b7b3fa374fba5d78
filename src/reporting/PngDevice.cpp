/*
 * Renders report pages to raster images with QPainter and saves them as PNG files. exportPngs runs
 * the whole report and writes one file per page as each page is made.
 */
#include "PngDevice.h"

#include "PagePainter.h"
#include "ReportRun.h"
#include "Units.h"
#include "files/AtomicFile.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace est30::reporting {

QImage renderPage(const Page& page, double dpi) {
    // Pixels per millimetre. The image size rounds up, so a fractional pixel at the edge is kept.
    const double s = dpi / kMmPerInch;
    QImage img(static_cast<int>(std::ceil(page.widthMm * s)), static_cast<int>(std::ceil(page.heightMm * s)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    // The PNG stores its resolution in dots per metre: 96 dpi gives 96 / 0.0254 ≈ 3780.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    paintPage(p, page, s);
    return img;
}

void writePng(const Page& page, const QString& path, double dpi) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderPage(page, dpi).save(&buffer, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Beside the target and renamed over it, as the PDF: never a cut picture
    // in place of the earlier one.
    files::writeFileAtomically(path, png);
}

int exportPngs(ReportDefinition& report, const QString& pathPattern, double dpi) {
    int pages = 0;
    ReportRun run(report, [&](PagePtr page) {
        // With the pattern "p%1.png", page 3 goes to p3.png.
        writePng(*page, pathPattern.arg(page->number), dpi);
        ++pages;
    });
    run.runToEnd();
    return pages;
}

}  // namespace est30::reporting
