#include "PrinterDevice.h"

#include "PagePainter.h"
#include "PageProgressBox.h"
#include "ReportRun.h"
#include "Units.h"
#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "i18n/ModuleText.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cerrno>
#include <memory>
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

namespace {

// A PDF that Qt finished writing ends with its trailer; a full disk cuts it.
bool endsLikeAPdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.seek(f.size() - 16))
        return false;
    return f.read(16).trimmed().endsWith("%%EOF");
}

}  // namespace

int printReport(ReportDefinition& report, QPrinter& printer, int fromPage, int toPage,
                const PrintProgress& progress, int* pagesMade) {
    // Printing to a file (the print dialog's "Print to File"): written beside
    // the target and renamed over it only when complete, as every file the
    // module writes; a refused target throws before anything is printed.
    const QString target = printer.outputFileName();
    std::unique_ptr<files::AtomicFile> file;
    if (!target.isEmpty()) {
        file = std::make_unique<files::AtomicFile>(target);
        printer.setOutputFileName(file->tempPath());
    }
    struct KeepName {
        QPrinter& printer;
        QString name;
        ~KeepName() {
            if (!name.isEmpty())
                printer.setOutputFileName(name);
        }
    } keepName{printer, target};
    QPainter painter;
    int printed = 0, reached = 0;
    bool stop = false;
    const double pxPerMm = printer.resolution() / kMmPerInch;
    ReportRun run(report, [&](PagePtr page) {
        reached = page->number;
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
        if (progress && !progress(reached + 1)) {
            // Stopped by the user: a file keeps what it held; a job Qt cannot
            // take back prints what it has been sent.
            if (file) {
                if (painter.isActive())
                    painter.end();
                file->discard();
            } else if (painter.isActive() && !printer.abort()) {
                painter.end();
            }
            return -1;
        }
    }
    if (pagesMade)
        *pagesMade = reached;
    const bool ended = !painter.isActive() || painter.end();
    if (file) {
        if (printed == 0)
            file->discard();  // nothing printed: the target stays as it was
        else if (!ended || (printer.outputFormat() == QPrinter::PdfFormat && !endsLikeAPdf(file->tempPath())))
            // Qt does not say why the file was cut; the disk does.
            file->failWith(files::writeFailureReason(::fileno(file->stream())));
        else
            file->commit();
    }
    return printed;
}

bool printWithDialog(ReportDefinition& report, QWidget* parent, int progressDelayMs) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The page count is not known before the run: any page a report may have
    // (the million-lot report with history has 176k). Qt's dialog reads
    // INT_MAX as "no maximum given" and offers 9999 then.
    dialog.setMinMax(1, 999999);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    PageProgressBox box(parent, QStringLiteral("Imprimindo a página %1..."), QStringLiteral("ProgressoImpressao"),
                        progressDelayMs);
    int pages = 0;
    const int printed = printReport(report, printer, from, to, [&](int page) { return box.keepGoing(page); }, &pages);
    // Qt's dialog cannot know the last page before the run: a range past it
    // printed nothing and said nothing.
    if (printed == 0 && from > pages)
        throw std::runtime_error(i18n::moduleText("Nenhuma página foi impressa: o relatório tem %1 página(s) e o intervalo pedido começa na página %2.")
                                     .arg(pages)
                                     .arg(from)
                                     .toStdString());
    return printed >= 0;
}

}  // namespace est30::reporting
