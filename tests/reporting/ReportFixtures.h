#pragma once
// Small reports over in-memory rows, built in a few lines per test.
#include "reporting/DisplayList.h"
#include "reporting/MemoryPipeline.h"
#include "reporting/ReportDefinition.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace est30::reporting::testing {

db::Value txt(const QString& s);
db::Value num(double v);

// Rows of text/number cells under the given field names.
std::shared_ptr<MemoryPipeline> rows(const QStringList& fields, const std::vector<std::vector<db::Value>>& data);

// A4 portrait report: page header "HEADER", footer "Pag. N", a detail band
// of 5 mm printing `detailField` at the left.
std::shared_ptr<ReportDefinition> simpleReport(std::shared_ptr<Pipeline> p, const QString& detailField);

// Produces every page of the report.
std::vector<PagePtr> produce(ReportDefinition& report);

// Texts of all pages in order, and the page each text is on (1-based).
struct PlacedText {
    QString text;
    int page;
    double x, baseline;
};
std::vector<PlacedText> allTexts(const std::vector<PagePtr>& pages);
QStringList textsOf(const std::vector<PagePtr>& pages);

}  // namespace est30::reporting::testing
