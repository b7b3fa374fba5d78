#pragma once
#include <QStringList>
#include <QTextStream>

namespace est30::tool {

// est30 demo-db PATH [--lots N] [--seed S] [--user NAME] [--force]
int runDemoDbCommand(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace est30::tool
