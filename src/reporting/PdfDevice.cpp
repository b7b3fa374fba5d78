#include "PdfDevice.h"

#include "PdfWriter.h"
#include "ReportRun.h"

namespace est30::reporting {

int exportPdf(ReportDefinition& report, const QString& path, const std::function<void(int)>& progress) {
    // The writer replaces path only when the whole document is written.
    PdfWriter writer(path, report.name.isEmpty() ? report.printJobName : report.name);
    ReportRun run(report, [&](PagePtr page) {
        writer.addPage(page);
        if (progress)
            progress(page->number);
    });
    run.runToEnd();
    writer.finish();
    return writer.pageCount();
}

}  // namespace est30::reporting
