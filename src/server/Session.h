#pragma once
// Per-connection set-up of the KRELO server: each SQLite connection is one
// database session.
#include "db/sqlite/SessionState.h"

struct sqlite3;

namespace est30::server {

// Creates the session's TEMP table KRELO.krelo_session and registers the
// package functions bound to state (which must outlive the connection, or
// at least every statement run on it). Throws db::DbError.
void attachSession(sqlite3* db, db::sqlite::SessionState* state);

}  // namespace est30::server
