// KRELO_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA as a table kept by triggers: one row
// per lot that has history, holding the lot's latest operation (greatest
// DATA_OPERACAO, ties to the greatest history id) with its sector and reason.
// It reads like the join view H, SETOR_INDUSTRIA(+), MOTIVO_BLOQUEIO(+): ids come
// from the history row, codes and descriptions from the joined rows.
#include "server/SchemaParts.h"
#include "server/ServerSchema.h"
#include "server/SqliteStatement.h"

#include <QString>

namespace est30::server {

namespace {

const char* const kColumns =
    "ID_LOTE_ENTRADA, ID_HIST_BLOQUEIO_LOTE_ENTRADA, DATA_OPERACAO, USUARIO, "
    "ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO_SETOR_INDUSTRIA, "
    "ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO_MOTIVO_BLOQUEIO";

// The row of history row H, with its sector and reason.
const char* const kSelectRow =
    "SELECT H.ID_LOTE_ENTRADA, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.DATA_OPERACAO, H.USUARIO, "
    "       H.ID_SETOR_INDUSTRIA, S.CODIGO_SETOR, S.DESCRICAO, "
    "       H.ID_MOTIVO_BLOQUEIO, M.CODIGO_MOTIVO_BLOQUEIO, M.DESCRICAO "
    "  FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA H "
    "  LEFT JOIN KRELO_PCP__SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = H.ID_SETOR_INDUSTRIA "
    "  LEFT JOIN KRELO_PCP__MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = H.ID_MOTIVO_BLOQUEIO ";

// The id of lot %1's latest history row; the index on (lot, date) with the
// rowid behind it serves both the order and the tie rule.
QString latestIdOf(const QString& lot)
{
    return QStringLiteral(
               "(SELECT L.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA L "
               "  WHERE L.ID_LOTE_ENTRADA = %1 "
               "  ORDER BY L.DATA_OPERACAO DESC, L.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)")
        .arg(lot);
}

// Trigger body steps that recompute the row of one lot.
QString refreshLot(const QString& lot)
{
    return QStringLiteral(
               "DELETE FROM KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1;"
               "INSERT INTO KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA (%2) %3 "
               " WHERE H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %4;")
        .arg(lot, QLatin1String(kColumns), QLatin1String(kSelectRow), latestIdOf(lot));
}

// Trigger body step that rereads a sector's (or reason's) code and text for
// the rows that point at the given id.
QString refreshSector(const QString& id)
{
    return QStringLiteral(
               "UPDATE KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA "
               "   SET CODIGO_SETOR = (SELECT S.CODIGO_SETOR FROM KRELO_PCP__SETOR_INDUSTRIA S "
               "                        WHERE S.ID_SETOR_INDUSTRIA = %1), "
               "       DESCRICAO_SETOR_INDUSTRIA = (SELECT S.DESCRICAO FROM KRELO_PCP__SETOR_INDUSTRIA S "
               "                        WHERE S.ID_SETOR_INDUSTRIA = %1) "
               " WHERE ID_SETOR_INDUSTRIA = %1;")
        .arg(id);
}

QString refreshReason(const QString& id)
{
    return QStringLiteral(
               "UPDATE KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA "
               "   SET CODIGO_MOTIVO_BLOQUEIO = (SELECT M.CODIGO_MOTIVO_BLOQUEIO FROM KRELO_PCP__MOTIVO_BLOQUEIO M "
               "                        WHERE M.ID_MOTIVO_BLOQUEIO = %1), "
               "       DESCRICAO_MOTIVO_BLOQUEIO = (SELECT M.DESCRICAO FROM KRELO_PCP__MOTIVO_BLOQUEIO M "
               "                        WHERE M.ID_MOTIVO_BLOQUEIO = %1) "
               " WHERE ID_MOTIVO_BLOQUEIO = %1;")
        .arg(id);
}

QString trigger(const char* name, const char* event, const char* table, const QString& body)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4 END;")
        .arg(QLatin1String(name), QLatin1String(event), QLatin1String(table), body);
}

}  // namespace

void createHistoryTriggers(sqlite3* db)
{
    const char* hist = "KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA";
    const char* setor = "KRELO_PCP__SETOR_INDUSTRIA";
    const char* motivo = "KRELO_PCP__MOTIVO_BLOQUEIO";
    const QString newLot = QStringLiteral("NEW.ID_LOTE_ENTRADA");
    const QString oldLot = QStringLiteral("OLD.ID_LOTE_ENTRADA");

    QString sql;
    sql += trigger("KRELO_PCP__HIST_BLOQUEIO_AI", "INSERT", hist, refreshLot(newLot));
    sql += trigger("KRELO_PCP__HIST_BLOQUEIO_AD", "DELETE", hist, refreshLot(oldLot));
    // A row may move to another lot: both lots are recomputed.
    sql += trigger("KRELO_PCP__HIST_BLOQUEIO_AU", "UPDATE", hist, refreshLot(oldLot) + refreshLot(newLot));
    sql += trigger("KRELO_PCP__SETOR_INDUSTRIA_AI", "INSERT", setor, refreshSector("NEW.ID_SETOR_INDUSTRIA"));
    sql += trigger("KRELO_PCP__SETOR_INDUSTRIA_AD", "DELETE", setor, refreshSector("OLD.ID_SETOR_INDUSTRIA"));
    sql += trigger("KRELO_PCP__SETOR_INDUSTRIA_AU", "UPDATE", setor,
                   refreshSector("OLD.ID_SETOR_INDUSTRIA") + refreshSector("NEW.ID_SETOR_INDUSTRIA"));
    sql += trigger("KRELO_PCP__MOTIVO_BLOQUEIO_AI", "INSERT", motivo, refreshReason("NEW.ID_MOTIVO_BLOQUEIO"));
    sql += trigger("KRELO_PCP__MOTIVO_BLOQUEIO_AD", "DELETE", motivo, refreshReason("OLD.ID_MOTIVO_BLOQUEIO"));
    sql += trigger("KRELO_PCP__MOTIVO_BLOQUEIO_AU", "UPDATE", motivo,
                   refreshReason("OLD.ID_MOTIVO_BLOQUEIO") + refreshReason("NEW.ID_MOTIVO_BLOQUEIO"));
    exec(db, sql);
}

void rebuildHistoryView(sqlite3* db)
{
    const QString sql =
        QStringLiteral("DELETE FROM KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA;"
                       "INSERT INTO KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA (%1) %2 "
                       " WHERE H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %3 "
                       " ORDER BY H.ID_LOTE_ENTRADA;")
            .arg(QLatin1String(kColumns), QLatin1String(kSelectRow), latestIdOf("H.ID_LOTE_ENTRADA"));
    exec(db, sql);
}

}  // namespace est30::server
