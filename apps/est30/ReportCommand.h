#pragma once
#include <QStringList>
#include <QTextStream>

namespace est30::tool {

// est30 report --db PATH [--user NAME] [--locale NAME] [criteria] (--pdf FILE | --xlsx FILE | --csv | --sql)
// Exit status: 0 done, 1 server error, 2 bad options or criteria (or no
// database user), 3 no rows, 4 PDF or workbook not written.
int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace est30::tool
