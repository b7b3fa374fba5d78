#pragma once
// The server routines the module's statements call, as tiny SQL functions
// over the fixture database, and the catalogue that names them.
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/SessionState.h"

struct sqlite3;

namespace est30::dialect_test {

db::sqlite::Catalog standInCatalog();
void registerStandInRoutines(sqlite3* db, db::sqlite::SessionState* state);

}  // namespace est30::dialect_test
