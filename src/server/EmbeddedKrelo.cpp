/*
 * Adapts the server's catalog, schema test, session setup and role-password check to the sqlite
 * driver's EmbeddedServer interface, each override forwarding to the matching free function, and
 * hands one instance to the driver.
 */
#include "server/EmbeddedKrelo.h"

#include "db/sqlite/EmbeddedServer.h"
#include "server/RolePassword.h"
#include "server/ServerCatalog.h"
#include "server/ServerSchema.h"
#include "server/Session.h"

namespace est30::server {

namespace {

class KreloServer final : public db::sqlite::EmbeddedServer {
public:
    db::sqlite::Catalog catalog() const override { return serverCatalog(); }
    bool hasSchema(sqlite3* db) const override { return hasKreloSchema(db); }
    void attachSession(sqlite3* db, db::sqlite::SessionState* state) const override { server::attachSession(db, state); }
    bool checkRolePassword(sqlite3* db, const QString& role, const QString& password) const override
    {
        return server::checkRolePassword(db, role, password);
    }
};

}  // namespace

void installEmbeddedServer()
{
    // A function-local static outlives every connection, so the driver keeps a valid pointer, and
    // repeated calls pass the same object.
    static const KreloServer server;
    db::sqlite::installEmbeddedServer(&server);
}

}  // namespace est30::server
