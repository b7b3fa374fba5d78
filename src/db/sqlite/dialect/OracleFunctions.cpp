// registerOracleFunctions: the ora_ functions on one connection, LIKE made
// case-sensitive as in Oracle, and unknown "identifiers" no longer read as
// strings (so a misspelt quoted alias fails instead of matching nothing).
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/dialect/FunctionArgs.h"
#include "db/sqlite/dialect/SqlFunctions.h"

#include "db/DbError.h"

#include <sqlite3.h>

namespace est30::db::sqlite {

namespace {

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// What SQLite calls: no C++ exception may unwind through its C frames.
template <SqlFunction F>
void noThrow(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        F(ctx, argc, argv);
    } catch (...) {
        dialect::resultException(ctx);
    }
}

}  // namespace

void registerOracleFunctions(sqlite3* db, SessionState* state)
{
    using namespace dialect;
    struct Def {
        const char* name;
        int args;
        SqlFunction fn;
        bool deterministic;
    };
    // "Deterministic" in SQLite's sense: the same result within one statement.
    // That lets SQLite evaluate a conversion of a bind once, and still holds
    // for the session's date format; it does not hold for the clock or USER.
    static const Def defs[] = {
        {"ora_concat", -1, noThrow<fn::concat>, true},      {"ora_lpad", 2, noThrow<fn::lpad>, true},
        {"ora_lpad", 3, noThrow<fn::lpad>, true},           {"ora_rpad", 2, noThrow<fn::rpad>, true},
        {"ora_rpad", 3, noThrow<fn::rpad>, true},           {"ora_substr", 2, noThrow<fn::substr>, true},
        {"ora_substr", 3, noThrow<fn::substr>, true},       {"ora_instr", 3, noThrow<fn::instr>, true},
        {"ora_instr", 4, noThrow<fn::instr>, true},         {"ora_upper", 1, noThrow<fn::upper>, true},
        {"ora_lower", 1, noThrow<fn::lower>, true},         {"ora_initcap", 1, noThrow<fn::initcap>, true},
        {"ora_replace", 2, noThrow<fn::replace>, true},     {"ora_replace", 3, noThrow<fn::replace>, true},
        {"ora_to_number", 1, noThrow<fn::toNumber>, true},  {"ora_to_char", 1, noThrow<fn::toChar>, true},
        {"ora_date_text", 1, noThrow<fn::dateText>, true},  {"ora_to_char_date", 2, noThrow<fn::toCharDate>, true},
        {"ora_to_date", 1, noThrow<fn::toDate>, true},      {"ora_to_date", 2, noThrow<fn::toDate>, true},
        {"ora_div", 2, noThrow<fn::div>, true},             {"ora_mod", 2, noThrow<fn::mod>, true},
        {"ora_trunc", 1, noThrow<fn::trunc>, true},         {"ora_trunc", 2, noThrow<fn::trunc>, true},
        {"ora_round", 1, noThrow<fn::round>, true},         {"ora_round", 2, noThrow<fn::round>, true},
        {"ora_trunc_date", 1, noThrow<fn::truncDate>, true}, {"ora_trunc_date", 2, noThrow<fn::truncDate>, true},
        {"ora_add_months", 2, noThrow<fn::addMonths>, true}, {"ora_last_day", 1, noThrow<fn::lastDay>, true},
        {"ora_power", 2, noThrow<fn::power>, true},  {"ora_exp", 1, noThrow<fn::exp>, true},
        {"ora_sqrt", 1, noThrow<fn::sqrt>, true},    {"ora_ln", 1, noThrow<fn::ln>, true},
        {"ora_sysdate", 0, noThrow<fn::sysdate>, false},    {"ora_user", 0, noThrow<fn::user>, false},
    };
    for (const Def& d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        if (sqlite3_create_function_v2(db, d.name, d.args, flags, state, d.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("Cannot register %1: %2").arg(QLatin1String(d.name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // Oracle's LIKE tells upper from lower case. SQLite's own like() keeps
    // its prefix optimisation this way; no like() override is installed.
    if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // SQLite's own || and text functions stop here ("string or blob too big",
    // reported as ORA-01489) instead of at a gigabyte; room enough for the
    // logos and every row the plant keeps.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
}

}  // namespace est30::db::sqlite
