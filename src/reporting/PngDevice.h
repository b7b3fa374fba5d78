#pragma once
// Pages as images: tests, thumbnails.
#include "DisplayList.h"

#include <QImage>
#include <QString>

namespace est30::reporting {

class ReportDefinition;

QImage renderPage(const Page& page, double dpi = 96);
// Replaces path whole or leaves it as it was; throws std::runtime_error
// (files::FileError for a target that must not be replaced or cannot be written).
void writePng(const Page& page, const QString& path, double dpi = 96);
// Produces the report and writes page N to pathPattern with %1 replaced by N;
// returns the number of pages.
int exportPngs(ReportDefinition& report, const QString& pathPattern, double dpi = 96);

}  // namespace est30::reporting
