#include "PrinterDevice.h"

#include "PagePainter.h"
#include "ReportRun.h"
#include "Units.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

namespace est30::reporting {

void setUpPrinter(QPrinter& printer, const ReportDefinition& report) {
    const double w = report.page.widthMm, h = report.page.heightMm;
    const bool landscape = w > h;
    const QPageSize size(QSizeF(landscape ? h : w, landscape ? w : h), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    printer.setDocName(report.printJobName);
}

int printReport(ReportDefinition& report, QPrinter& printer, int fromPage, int toPage) {
    QPainter painter;
    int printed = 0;
    bool stop = false;
    const double pxPerMm = printer.resolution() / kMmPerInch;
    ReportRun run(report, [&](PagePtr page) {
        if (stop || page->number < fromPage)
            return;
        if (toPage > 0 && page->number > toPage) {
            stop = true;
            return;
        }
        if (printed == 0) {
            if (!painter.begin(&printer))
                throw std::runtime_error("the printer could not be started");
        } else if (!printer.newPage()) {
            throw std::runtime_error("the printer refused a new page");
        }
        paintPage(painter, *page, pxPerMm);
        ++printed;
        if (toPage > 0 && page->number >= toPage)
            stop = true;
    });
    run.start();
    while (!stop && run.step()) {
    }
    if (painter.isActive())
        painter.end();
    return printed;
}

bool printWithDialog(ReportDefinition& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 9999);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    printReport(report, printer, from, to);
    return true;
}

}  // namespace est30::reporting
