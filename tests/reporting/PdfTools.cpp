/*
 * Runs the poppler command-line tools on a PDF file and turns their output into what tests
 * compare: plain text, a page count, or words with their boxes and pages. Every helper goes
 * through runTool, which appends standard error to standard output, so a tool's complaint shows up
 * in the returned text.
 */
#include "PdfTools.h"

#include "Spawn.h"

#include <QRegularExpression>

namespace est30::reporting::testing {

ToolResult runTool(const QString& program, const QStringList& args) {
    const est30::testing::Spawned s = est30::testing::spawn(program, args);
    ToolResult r;
    r.exitCode = s.exitCode;
    // Standard error comes after standard output, so parsers of the output still find their lines,
    // with any warnings at the end.
    r.out = QString::fromUtf8(s.out) + QString::fromUtf8(s.err);
    return r;
}

QString pdfText(const QString& path, bool layout, int page) {
    QStringList args;
    if (layout)
        args << "-layout";
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << path << "-";
    return runTool("pdftotext", args).out;
}

int pdfPageCount(const QString& path) {
    const QString info = runTool("pdfinfo", {path}).out;
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    // -1 when pdfinfo printed no page count line, for example when the tool failed.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<Word> pdfWords(const QString& path) {
    const QString html = runTool("pdftotext", {"-bbox", path, "-"}).out;
    QList<Word> words;
    int page = 0;
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const QString& line : html.split('\n')) {
        // Pages count from 1: the page element comes before its words, so words on the first page
        // get 1.
        if (line.contains("<page "))
            ++page;
        const auto m = wordRe.match(line);
        if (m.hasMatch()) {
            QString text = m.captured(5);
            // Turns the entities of the bbox output back into the characters they stand for.
            text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
            words.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), page});
        }
    }
    return words;
}

}  // namespace est30::reporting::testing
