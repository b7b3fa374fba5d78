#pragma once
// The printed list of accounting inconsistencies: A4 portrait, one detail
// line per row of the grid query, the description wrapped on words.
#include "reporting/ReportDefinition.h"

#include <functional>
#include <memory>

namespace est30::db {
class Query;
}

namespace est30::errors {

// The query is not owned. headerTexts gives the company and period lines
// each time the report is produced.
std::unique_ptr<reporting::ReportDefinition> buildInconsistenciaReport(
    db::Query& query, std::function<std::pair<QString, QString>()> headerTexts);

}  // namespace est30::errors
