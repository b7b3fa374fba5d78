/*
 * Holds the single table of server package routines, each pairing an Oracle dotted name with its
 * SQLite function name, argument count, implementation and registration flags. Every
 * implementation in the table is wrapped by noThrow, which turns any C++ exception into a SQLite
 * function error before control returns to SQLite.
 */
#include "server/ServerRoutines.h"

#include <sqlite3.h>

#include <exception>
#include <new>

namespace est30::server {

namespace {

// What SQLite calls: no C++ exception may unwind through its C frames.
template <packages::Function F>
void noThrow(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        // A length of -1 makes SQLite read the message up to its terminating null.
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "internal error in a server routine", -1);
    }
}

}  // namespace

const std::vector<RoutineDef>& serverRoutines()
{
    using namespace packages;
    // Routines with side effects are direct-only: no view or trigger may call them.
    constexpr int pure = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    constexpr int effect = SQLITE_DIRECTONLY;
    // Built on the first call and kept for the program's lifetime. Fields follow RoutineDef order:
    // dotted name, SQLite name, procedure, argument count, function, flags, usesSession.
    // GET_EMPRESA is innocuous but not marked deterministic, and MENSAGEM_ERRO gets no flags
    // beyond SQLITE_UTF8.
    static const std::vector<RoutineDef> routines = {
        {"KRELO.PKG_KRELO.GET_EMPRESA", "krelo__pkg_krelo__get_empresa", false, 0, noThrow<getEmpresa>, SQLITE_INNOCUOUS, true},
        {"KRELO.PKG_KRELO.SET_EMPRESA", "krelo__pkg_krelo__set_empresa", true, 1, noThrow<setEmpresa>, effect, true},
        {"KRELO.SET_NLS_PARAMETERS", "krelo__set_nls_parameters", true, 0, noThrow<setNlsParameters>, effect, true},
        {"KRELO.PKG_ERRO.MENSAGEM_ERRO", "krelo__pkg_erro__mensagem_erro", false, 1, noThrow<mensagemErro>, 0, false},
        {"KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
         "krelo_fis__pkg_inconsistencia_contabil__grava_inconsistencia", true, 0, noThrow<gravaInconsistencia>, effect, false},
        {"KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
         "krelo_fis__pkg_inconsistencia_contabil__zera_inconsistencia", true, 0, noThrow<zeraInconsistencia>, effect, false},
        {"KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE",
         "krelo_pcp__pkg_parametros__formata_cod_rastreabilidade", false, 3, noThrow<formataCodRastreabilidade>, pure, false},
        {"KRELO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
         "krelo_pcp__pkg_parametros__reformata_cod_rastreabilidade", false, 2, noThrow<reformataCodRastreabilidade>, pure, false},
    };
    return routines;
}

}  // namespace est30::server
