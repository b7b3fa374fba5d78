#pragma once
// One list of the server's routines feeds both the catalogue handed to the
// dialect layer and the registration on each connection, so the two cannot
// drift apart.
#include "server/Packages.h"

#include <vector>

namespace est30::server {

struct RoutineDef {
    const char* dottedName;   // upper case, as the catalogue keys it
    const char* sqlFunction;  // dotted name in lower case, dots as "__"
    bool procedure;           // called as a statement inside BEGIN ... END;
    int argCount;
    packages::Function function;
    int flags;                // SQLite function flags beyond SQLITE_UTF8
    bool usesSession;         // takes the connection's SessionState
};

const std::vector<RoutineDef>& serverRoutines();

}  // namespace est30::server
