/*
 * Prepares one SQLite connection as a KRELO session. It first creates a per-connection TEMP table
 * for session values, then registers one SQLite function for each entry of serverRoutines.
 * Routines flagged usesSession receive the given SessionState as user data; the others get none.
 */
#include "server/Session.h"

#include "db/DbError.h"
#include "server/ServerRoutines.h"
#include "server/SqliteStatement.h"

#include <sqlite3.h>

namespace est30::server {

void attachSession(sqlite3* db, db::sqlite::SessionState* state)
{
    // TEMP: the rows a host writes belong to its session alone.
    exec(db,
         "CREATE TEMP TABLE IF NOT EXISTS KRELO__KRELO_SESSION ("
         "  NAME    VARCHAR2(100),"
         "  C_VALUE VARCHAR2(4000),"
         "  N_VALUE NUMBER)");
    for (const RoutineDef& r : serverRoutines()) {
        // A null state is accepted only while no routine needs it; the first session routine then
        // stops the loop with a DbError.
        void* userData = r.usesSession ? static_cast<void*>(state) : nullptr;
        if (r.usesSession && !state)
            throw db::DbError(QStringLiteral("attachSession: no session state for %1").arg(r.dottedName));
        if (sqlite3_create_function_v2(db, r.sqlFunction, r.argCount, SQLITE_UTF8 | r.flags, userData, r.function,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, QStringLiteral("registering %1").arg(r.dottedName));
    }
}

}  // namespace est30::server
