#pragma once
// Entry points of the ODBC driver for programs that use it.
#include "db/Driver.h"

#include <memory>

namespace est30::db::odbc {

// Registers the "odbc" scheme in the default session, so that
// openConnection("odbc:DSN=...", {user, password}) connects through unixODBC.
void registerOdbcDriver();

// Builds a connection of the default session around an ODBC connection handle
// (SQLHDBC) the host opened. The connection is live in the session (it can be
// passed as a handle to Database::setHandle); releasing it leaves the host's
// handle connected. Throws DbError.
std::shared_ptr<Connection> adoptOdbcConnection(void* hdbc);

}  // namespace est30::db::odbc
