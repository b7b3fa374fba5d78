#pragma once
// The printer device: a new production of the report drawn page by page on
// a QPrinter; the job carries the report's job name ("Report").
#include <QString>

class QPrinter;
class QWidget;

namespace est30::reporting {

class ReportDefinition;

// Sets paper size, orientation, full-page mode and the job name from the report.
void setUpPrinter(QPrinter& printer, const ReportDefinition& report);
// Prints pages fromPage..toPage (1-based; 0 means from the first / to the
// last). Pages past toPage are not produced. Returns the pages printed.
int printReport(ReportDefinition& report, QPrinter& printer, int fromPage = 0, int toPage = 0);
// The print dialog with its page-range option; false when cancelled.
bool printWithDialog(ReportDefinition& report, QWidget* parent = nullptr);

}  // namespace est30::reporting
