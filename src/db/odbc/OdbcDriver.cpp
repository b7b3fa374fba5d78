#include "db/odbc/OdbcDriver.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/odbc/OdbcConnection.h"

namespace est30::db::odbc {

namespace {

// The handle adoptOdbcConnection is passing through the session. A handle only
// ever comes from this in-process call, never from the text of a URI.
thread_local void* pendingAdoption = nullptr;

std::shared_ptr<Connection> openOdbc(const QString& target, const ConnectOptions& options)
{
    if (void* h = pendingAdoption) {
        pendingAdoption = nullptr;
        return OdbcConnection::adopt(static_cast<SQLHDBC>(h));
    }
    return OdbcConnection::open(target, options);
}

}  // namespace

void registerOdbcDriver()
{
    Session::defaultSession().registerScheme(QStringLiteral("odbc"), openOdbc);
}

std::shared_ptr<Connection> adoptOdbcConnection(void* hdbc)
{
    if (!hdbc)
        throw DbError(QStringLiteral("No ODBC connection handle to adopt"));
    registerOdbcDriver();
    pendingAdoption = hdbc;
    try {
        auto conn = Session::defaultSession().openConnection(QStringLiteral("odbc:"), {});
        pendingAdoption = nullptr;
        return conn;
    } catch (...) {
        pendingAdoption = nullptr;
        throw;
    }
}

}  // namespace est30::db::odbc
