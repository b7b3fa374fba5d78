// KRELO.PKG_KRELO (the session's current company) and KRELO.SET_NLS_PARAMETERS.
#include "db/sqlite/SessionState.h"
#include "server/Packages.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cmath>

namespace est30::server::packages {

namespace {

// The routines are registered with the connection's SessionState as user data, so the cast
// recovers it.
db::sqlite::SessionState* sessionOf(sqlite3_context* ctx)
{
    return static_cast<db::sqlite::SessionState*>(sqlite3_user_data(ctx));
}

}  // namespace

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto& company = sessionOf(ctx)->company;
    // A whole value below 9e15 in magnitude is returned as an integer, so a company set from '12'
    // or 12.0 reads back as 12; any other value comes back as a real.
    if (!company)
        sqlite3_result_null(ctx);
    else if (*company == std::floor(*company) && std::fabs(*company) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*company));
    else
        sqlite3_result_double(ctx, *company);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* session = sessionOf(ctx);
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        session->company.reset();
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Integers and reals are both kept as double.
        session->company = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        // A NUMBER parameter given a text: Oracle converts it or refuses it.
        const QByteArray text = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v))).trimmed();
        // A blank text such as '  ' is Oracle's null and clears the company.
        if (text.isEmpty()) {
            session->company.reset();
            break;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        // On failure, for example 'abc' or 'inf', the error is returned and the session keeps its
        // previous company.
        if (!ok || !std::isfinite(d)) {
            sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error: character to number conversion error", -1);
            return;
        }
        session->company = d;
        break;
    }
    default:
        // Blobs are refused without touching the session.
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
        return;
    }
    sqlite3_result_null(ctx);
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Only the date format is set; any arguments are ignored.
    sessionOf(ctx)->nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    sqlite3_result_null(ctx);
}

}  // namespace est30::server::packages
