#pragma once
// The printed EST30 report as a definition: ppRelatorio with its page
// header, three nested groups, detail band, summary and page footer, and
// the lot history child report hung on ppSubReport1. Pipelines and the
// print-time handlers are attached by ProducaoBloqueadaReport.
#include "reporting/ReportDefinition.h"

#include <memory>

namespace est30::report {

struct RelatorioLayout {
    std::shared_ptr<reporting::ReportDefinition> ppRelatorio;
    std::shared_ptr<reporting::ReportDefinition> ppSubReport1;  // the history child report
};

RelatorioLayout buildRelatorioLayout();

// The page header alone (logo, title, criteria block, report code, column
// headings), built into `band` for a page of printable width `full`.
void buildRelatorioPageHeader(reporting::Band& band, double full);

// One line of a 7 pt memo: 0.125 inch.
constexpr double kMemoLineMm = 3.175;

}  // namespace est30::report
