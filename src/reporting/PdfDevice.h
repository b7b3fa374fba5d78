#pragma once
// The PDF file device: produces the report straight into a file, writing
// each page as it is finished, so memory does not grow with the row count.
#include <QString>
#include <functional>

namespace est30::reporting {

class ReportDefinition;

// Returns the number of pages written. On failure the target is left as it
// was (nothing of the run remains) and the exception goes to the caller.
int exportPdf(ReportDefinition& report, const QString& path, const std::function<void(int page)>& progress = {});

}  // namespace est30::reporting
