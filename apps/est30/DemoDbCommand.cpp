#include "DemoDbCommand.h"

#include "db/DbError.h"

namespace est30::tool {

int runDemoDbCommand(const QStringList&, QTextStream&, QTextStream&)
{
    throw est30::db::DbError(QStringLiteral("demo-db is not available yet"));
}

}  // namespace est30::tool
