#pragma once
// Poppler and qpdf on real files.
#include <QString>
#include <QStringList>

namespace est30::reporting::testing {

struct ToolResult {
    int exitCode = -1;
    QString out;
};

ToolResult runTool(const QString& program, const QStringList& args);
// pdftotext of the whole file (or one page), optionally with -layout.
QString pdfText(const QString& path, bool layout = false, int page = 0);
int pdfPageCount(const QString& path);

// Words with their boxes in points (pdftotext -bbox).
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};
QList<Word> pdfWords(const QString& path);

}  // namespace est30::reporting::testing
