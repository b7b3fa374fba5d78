/*
 * Builds the Oracle-dialect catalogue from six fixed KRELO schema names and from serverRoutines.
 * Each routine is keyed by its upper-case dotted name and records its SQLite function name and
 * whether it is called as a procedure.
 */
#include "server/ServerCatalog.h"

#include "server/ServerRoutines.h"

namespace est30::server {

db::sqlite::Catalog serverCatalog()
{
    db::sqlite::Catalog catalog;
    catalog.schemas = {QStringLiteral("KRELO"),     QStringLiteral("KRELO_FIS"), QStringLiteral("KRELO_MAT"),
                       QStringLiteral("KRELO_PCP"), QStringLiteral("KRELO_PEC"), QStringLiteral("KRELO_VEN")};
    for (const RoutineDef& r : serverRoutines()) {
        db::sqlite::Routine routine;
        routine.sqlFunction = QString::fromLatin1(r.sqlFunction);
        routine.procedure = r.procedure;
        catalog.routines.insert(QString::fromLatin1(r.dottedName), routine);
    }
    return catalog;
}

}  // namespace est30::server
