#pragma once
// What the embedded database needs from the server emulation (src/server):
// its catalogue of schemas and routines, the per-session set-up, the role
// check. The server library installs itself here, so the data-access layer
// does not depend on it.
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/SessionState.h"

struct sqlite3;

namespace est30::db::sqlite {

class EmbeddedServer {
public:
    virtual ~EmbeddedServer() = default;
    virtual Catalog catalog() const = 0;
    virtual bool hasSchema(sqlite3* db) const = 0;
    virtual void attachSession(sqlite3* db, SessionState* state) const = 0;
    virtual bool checkRolePassword(sqlite3* db, const QString& role, const QString& password) const = 0;
};

void installEmbeddedServer(const EmbeddedServer* server);
const EmbeddedServer* embeddedServer();

}  // namespace est30::db::sqlite
