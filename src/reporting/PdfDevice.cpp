#include "PdfDevice.h"

#include "PdfWriter.h"
#include "ReportRun.h"

#include <QFile>

namespace est30::reporting {

int exportPdf(ReportDefinition& report, const QString& path, const std::function<void(int)>& progress) {
    try {
        PdfWriter writer(path, report.name.isEmpty() ? report.printJobName : report.name);
        ReportRun run(report, [&](PagePtr page) {
            writer.addPage(page);
            if (progress)
                progress(page->number);
        });
        run.runToEnd();
        writer.finish();
        return writer.pageCount();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

}  // namespace est30::reporting
