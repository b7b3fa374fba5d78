#pragma once
// What the Oracle-dialect layer needs to know of the KRELO server: its schema
// names and its package routines with the SQLite functions behind them.
#include "db/sqlite/OracleDialect.h"

namespace est30::server {

// Schemas KRELO, KRELO_FIS, KRELO_MAT, KRELO_PCP, KRELO_PEC, KRELO_VEN and the
// routines (key: dotted name in upper case). The functions exist on a
// connection once attachSession() has run on it.
db::sqlite::Catalog serverCatalog();

}  // namespace est30::server
