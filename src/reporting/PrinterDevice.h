#pragma once
// The printer device: a new production of the report drawn page by page on
// a QPrinter; the job carries the report's job name ("Report").
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace est30::reporting {

class ReportDefinition;

// Sets paper size, orientation, full-page mode and the job name from the report.
void setUpPrinter(QPrinter& printer, const ReportDefinition& report);
// Asked between steps of a print with the page the run has reached; false
// stops the print there.
using PrintProgress = std::function<bool(int page)>;

// Prints pages fromPage..toPage (1-based; 0 means from the first / to the
// last). Pages past toPage are not produced. Returns the pages printed.
// Stopped by `progress`, a print to a file leaves the target as it was and
// a print job is aborted where the printer allows it (else the pages sent
// so far are printed); it then returns -1. `pagesMade`, when given, gets
// the number of the last page the run made.
int printReport(ReportDefinition& report, QPrinter& printer, int fromPage = 0, int toPage = 0,
                const PrintProgress& progress = {}, int* pagesMade = nullptr);
// The print dialog with its page-range option; false when cancelled, there
// or in the box with the page reached that a print longer than
// progressDelayMs shows. A range that starts past the report's last page
// prints nothing and throws std::runtime_error saying so (a file chosen
// stays as it was).
bool printWithDialog(ReportDefinition& report, QWidget* parent = nullptr, int progressDelayMs = 500);

}  // namespace est30::reporting
