#pragma once
// The pieces createSchema() is made of, in the order it runs them. The demo
// builder runs them with its bulk load in between, so that indexes and the
// history table are built once over the loaded rows.
#include <vector>

struct sqlite3;

namespace est30::server {

void createTables(sqlite3* db);
// Secondary indexes, one statement each (CREATE INDEX IF NOT EXISTS ...).
const std::vector<const char*>& indexStatements();
void createIndexes(sqlite3* db);
// The triggers that keep V_HIST_BLOQUEIO_LOTE_ENTRADA current.
void createHistoryTriggers(sqlite3* db);
// DUAL's row and the error messages, added only where missing.
void insertFixedRows(sqlite3* db);

}  // namespace est30::server
