#pragma once
// The KRELO server objects on the embedded engine. SCHEMA.OBJECT lives in the
// SQLite table SCHEMA__OBJECT (KRELO_PCP.LOTE_ENTRADA -> KRELO_PCP__LOTE_ENTRADA).
struct sqlite3;

namespace est30::server {

// Creates every server object that is missing (tables, views, indexes,
// triggers, the fixed rows of DUAL and of the error-message table). Objects
// that exist are left as they are, so a second call changes nothing.
// Throws db::DbError.
void createSchema(sqlite3* db);

// True when the database holds the KRELO tables. False for an empty or
// foreign SQLite database; throws db::DbError when the file is not a database.
bool hasKreloSchema(sqlite3* db);

// Refills KRELO_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA from the history rows (the
// triggers keep it current afterwards; needed only after a bulk load).
void rebuildHistoryView(sqlite3* db);

}  // namespace est30::server
