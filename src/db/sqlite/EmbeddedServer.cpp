/*
 * Holds one pointer to the installed server, shared by the whole process; it is null until
 * installEmbeddedServer is called, and it is not owned.
 */
#include "db/sqlite/EmbeddedServer.h"

namespace est30::db::sqlite {

static const EmbeddedServer* g_server = nullptr;

void installEmbeddedServer(const EmbeddedServer* server)
{
    g_server = server;
}

const EmbeddedServer* embeddedServer()
{
    return g_server;
}

}  // namespace est30::db::sqlite
