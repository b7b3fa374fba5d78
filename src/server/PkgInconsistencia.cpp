// KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL. A failed accounting run leaves what
// it found in INCONSISTENCIA_PENDENTE; GRAVA records it where the module reads
// it, ZERA clears it so the next failure starts afresh. Both run their
// statements on the caller's connection, inside the caller's transaction or
// savepoint, so a rolled-back block undoes them too.
#include "server/Packages.h"

#include <sqlite3.h>

namespace est30::server::packages {

namespace {

void runInside(sqlite3_context* ctx, const char* sql)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_result_error(ctx, err ? err : sqlite3_errmsg(db), -1);
        sqlite3_free(err);
        return;
    }
    sqlite3_result_null(ctx);
}

}  // namespace

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    runInside(ctx,
              "INSERT INTO KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO "
              "       (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
              "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
              "  FROM KRELO_FIS__INCONSISTENCIA_PENDENTE "
              " ORDER BY ID_INCONSISTENCIA_PENDENTE");
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    runInside(ctx, "DELETE FROM KRELO_FIS__INCONSISTENCIA_PENDENTE");
}

}  // namespace est30::server::packages
