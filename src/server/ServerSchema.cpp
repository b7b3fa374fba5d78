#include "server/ServerSchema.h"

#include "db/DbError.h"
#include "server/SchemaParts.h"
#include "server/SqliteStatement.h"

#include <sqlite3.h>

namespace est30::server {

void createSchema(sqlite3* db)
{
    // One transaction: a failure leaves the database as it was.
    exec(db, "SAVEPOINT krelo_create_schema");
    try {
        createTables(db);
        createIndexes(db);
        createHistoryTriggers(db);
        insertFixedRows(db);
        exec(db, "RELEASE krelo_create_schema");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO krelo_create_schema; RELEASE krelo_create_schema", nullptr, nullptr, nullptr);
        throw;
    }
}

bool hasKreloSchema(sqlite3* db)
{
    // Tables every statement of the module leans on; a database that lacks
    // one of them is not a KRELO database.
    Statement st(db,
                 "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ("
                 "'DUAL', 'KRELO__USUARIO_EMPRESA', 'KRELO_FIS__EMPRESA', 'KRELO_PCP__LOTE_ENTRADA', "
                 "'KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA', 'KRELO_MAT__CAMARA', 'KRELO_VEN__PRODUTO')");
    return st.step() && st.columnInt(0) == 7;
}

}  // namespace est30::server
