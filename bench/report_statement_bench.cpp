// Runs the report statement over demo plants of 100k and 1M lots through the
// data-access layer (Oracle text, translated) and, on the same file, the same
// query written by hand in SQLite's own SQL. Prints rows/s and the ratio.
//
//   report_statement_bench [--lots 100000,1000000] [--dir build/bench-data] [--est30 PATH]
#include "DemoPlants.h"
#include "data/U_KRELO.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "report/ReportStatements.h"
#include "server/EmbeddedKrelo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace est30;

namespace {

// The same selection written for SQLite by hand: ANSI joins, native functions.
const char* kHandWritten = R"SQL(
SELECT TMP.* FROM (
 SELECT LE.ID_LOTE_ENTRADA, LP.CODIGO_EMPRESA, LP.ID_LINHA_PRODUCAO, LP.DESCRICAO AS DESCRICAO_LINHA_PRODUCAO,
        PR.CODIGO_PRODUTO, PR.DESCRICAO AS DESCRICAO_PRODUTO, LE.DATA_PRODUCAO, LE.DATA_IMPRESSA, LE.NUMERO_CAIXA, LE.PESO,
        COALESCE(LP.SIF, E.SIF) AS SIF,
        CASE WHEN CA.CODIGO_CAMARA IS NULL THEN NULL ELSE substr('   ' || CA.CODIGO_CAMARA, -3) || ' - ' || CA.DESCRICAO END AS DESCRICAO_CAMARA,
        EA.DESCRICAO AS DESCRICAO_ENDERECO, LE.ID_PALLET, LE.ID_TABELA_PCP, LE.ID_ORDEM_VENDA,
        COALESCE(DA.SIGLA, 'MI') AS MERCADO_DESTINO, H.DATA_OPERACAO,
        CASE WHEN H.ID_SETOR_INDUSTRIA IS NULL THEN NULL ELSE
          printf('%*d', length(MAX(H.CODIGO_SETOR) OVER ()), H.CODIGO_SETOR) || ' - ' || H.DESCRICAO_SETOR_INDUSTRIA END AS DESCRICAO_SETOR,
        CASE WHEN H.ID_MOTIVO_BLOQUEIO IS NULL THEN NULL ELSE
          printf('%*d', length(MAX(H.CODIGO_MOTIVO_BLOQUEIO) OVER ()), H.CODIGO_MOTIVO_BLOQUEIO) || ' - ' || H.DESCRICAO_MOTIVO_BLOQUEIO END AS DESCRICAO_MOTIVO_BLOQUEIO,
        substr(CASE WHEN trim(IT.RASTREABILIDADE) IS NULL OR trim(IT.RASTREABILIDADE) = '' THEN
                 'BR' || COALESCE(printf('%04d', COALESCE(LP.SIF, E.SIF)), '')
                      || COALESCE(strftime('%Y%m%d', COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)), '')
                      || printf('%03d', COALESCE(LP.CODIGO_EMPRESA, AL.CODIGO_EMPRESA))
               ELSE upper(trim(IT.RASTREABILIDADE)) END, 1, 20) AS CODIGO_RASTREABILIDADE
   FROM KRELO_PCP__LOTE_ENTRADA LE
   JOIN KRELO_VEN__PRODUTO PR ON LE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
   JOIN KRELO_MAT__ALMOXARIFADO AL ON LE.CODIGO_ALMOXARIFADO = AL.CODIGO_ALMOXARIFADO
   LEFT JOIN KRELO_PEC__PESAGEM_DESOSSA PD ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
   LEFT JOIN KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA H ON LE.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
   LEFT JOIN KRELO_FIS__EMPRESA E ON AL.CODIGO_EMPRESA = E.CODIGO_EMPRESA
   LEFT JOIN KRELO_PCP__LINHA_PRODUCAO LP ON LE.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
   LEFT JOIN KRELO_PCP__ITEM_TABELA_PCP IT ON LE.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND LE.ID_TABELA_PCP = IT.ID_TABELA_PCP
   LEFT JOIN KRELO_VEN__ORDEM_VENDA OV ON LE.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA
   LEFT JOIN KRELO_PEC__DESTINO_ABATE DA ON OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE
   LEFT JOIN KRELO_MAT__CAMARA CA ON LE.ID_CAMARA = CA.ID_CAMARA
   LEFT JOIN KRELO_MAT__ENDERECO_ALMOXARIFADO EA ON LE.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO
   LEFT JOIN KRELO_VEN__ITEM_RECEPCAO_PRODUTO IP ON LE.ID_ITEM_RECEPCAO_PRODUTO = IP.ID_ITEM_RECEPCAO_PRODUTO
   LEFT JOIN KRELO_VEN__ITEM_LOTE_DEVOLUCAO ID ON LE.ID_ITEM_LOTE_DEVOLUCAO = ID.ID_ITEM_LOTE_DEVOLUCAO
   LEFT JOIN KRELO_VEN__LOTE_DEVOLUCAO LD ON ID.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO
  WHERE COALESCE(LE.BLOQUEADO, 0) = ?1
    AND COALESCE(LE.CANCELADO, 0) = 0
    AND AL.CODIGO_EMPRESA = CASE WHEN ?2 = 0 THEN AL.CODIGO_EMPRESA ELSE ?2 END
    AND AL.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KRELO__USUARIO_EMPRESA WHERE USUARIO = 'KRELO')
    AND COALESCE(LE.ID_LINHA_PRODUCAO, 0) = CASE WHEN ?3 = 0 THEN COALESCE(LE.ID_LINHA_PRODUCAO, 0) ELSE ?3 END
    %EXTRA%
 ) TMP
 ORDER BY TMP.CODIGO_EMPRESA NULLS LAST, TMP.ID_LINHA_PRODUCAO NULLS LAST, TMP.DESCRICAO_LINHA_PRODUCAO NULLS LAST,
          TMP.CODIGO_RASTREABILIDADE NULLS LAST, TMP.CODIGO_PRODUTO NULLS LAST, TMP.DESCRICAO_PRODUTO NULLS LAST,
          TMP.DATA_PRODUCAO NULLS LAST
)SQL";

// bloqueado is bound as BLOQUEADO in the layer and as ?1 in the hand-written text, where it is
// compared with COALESCE(LE.BLOQUEADO, 0). dateAndRoom switches on the P_DATA_PRODUCAO and
// P_CAMARA blocks in the layer and fills %EXTRA% in the hand-written text.
struct Scenario {
    const char* name;
    double bloqueado;
    bool dateAndRoom;
};

// Seconds from the start of the timer to the first row and to the last row, plus the number of
// rows read.
struct Timing {
    double firstRow = 0;
    double all = 0;
    long rows = 0;
};

// Builds the report query from its template lines and binds the parameters. The timer covers Open,
// which includes any translation, together with fetching every row.
Timing runLayer(db::Database& database, const Scenario& s, double dateIni, double dateFim, int room)
{
    db::Query q(&database);
    q.setUnidirectional(true);
    q.setSQL(report::reportTemplateLines());
    // Every optional block is switched off first, so that only the two blocks switched on below
    // remain in the statement.
    data::HabilitaBlocosSQL(q, report::optionalBlockNames(), false);
    if (s.dateAndRoom) {
        data::HabilitaBlocosSQL(q, {QStringLiteral("P_DATA_PRODUCAO")}, true);
        data::HabilitaBlocosSQL(q, {QStringLiteral("P_CAMARA")}, true);
        q.bindDateTime(QStringLiteral("DATA_PRODUCAO_INI"), dateIni);
        q.bindDateTime(QStringLiteral("DATA_PRODUCAO_FIM"), dateFim);
        q.bindFloat(QStringLiteral("ID_CAMARA"), room);
    }
    // Company and line are bound as 0, which the hand-written equivalent treats as no filter on
    // either column.
    q.bindFloat(QStringLiteral("BLOQUEADO"), s.bloqueado);
    q.bindFloat(QStringLiteral("CODIGO_EMPRESA"), 0);
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), 0);
    // The timer starts before Open, so firstRow includes preparing the statement and fetching the
    // first row.
    QElapsedTimer t;
    t.start();
    q.Open();
    Timing r;
    r.firstRow = t.nsecsElapsed() / 1e9;
    // Every field of every row is read, so the cost of producing the values is timed as well as
    // the stepping.
    for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i)
            (void)q.current(i);
        ++r.rows;
    }
    r.all = t.nsecsElapsed() / 1e9;
    return r;
}

// Opens its own read-only connection on the plant file for each run. The open happens before the
// timer starts, so only prepare, bind and step are timed.
Timing runHand(const QString& path, const Scenario& s, double dateIni, double dateFim, int room)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QByteArray sql(kHandWritten);
    // %EXTRA% is replaced by the date range and room predicate on ?4..?6, or by nothing when the
    // scenario has no criteria.
    sql.replace("%EXTRA%", s.dateAndRoom ? "AND LE.DATA_PRODUCAO BETWEEN ?4 AND ?5 AND LE.ID_CAMARA = ?6" : "");
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    // If the hand-written text cannot be prepared, the whole bench ends with status 1.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "hand-written query: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // ?2 and ?3 are bound as 0, so each CASE yields the column itself and the company and line
    // filters always match.
    sqlite3_bind_double(st, 1, s.bloqueado);
    sqlite3_bind_double(st, 2, 0);
    sqlite3_bind_double(st, 3, 0);
    if (s.dateAndRoom) {
        sqlite3_bind_double(st, 4, dateIni);
        sqlite3_bind_double(st, 5, dateFim);
        sqlite3_bind_double(st, 6, room);
    }
    Timing r;
    int rc;
    bool first = true;
    // firstRow is set at the first SQLITE_ROW; it stays 0 when the query returns no rows.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (first) {
            r.firstRow = t.nsecsElapsed() / 1e9;
            first = false;
        }
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            // Text columns are read as text and every other type as a double, so each column is
            // converted once.
            if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                (void)sqlite3_column_text(st, i);
            else
                (void)sqlite3_column_double(st, i);
        }
        ++r.rows;
    }
    r.all = t.nsecsElapsed() / 1e9;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Supplies the lot sizes to run and, for each size, the path of its plant file.
    const bench::DemoPlants plants = bench::DemoPlants::fromArguments(args);
    server::installEmbeddedServer();
    const Scenario scenarios[] = {{"blocked, no criteria", 1, false},
                                  {"unblocked, no criteria", 0, false},
                                  {"blocked, production dates + cold room", 1, true}};
    std::printf("%-10s %-40s %10s %10s %12s %10s %12s %8s\n", "lots", "scenario", "rows", "layer s", "layer rows/s",
                "hand s", "hand rows/s", "ratio");
    for (const QString& n : plants.sizes) {
        const QString path = plants.plant(n);
        // An empty path stops the bench with status 1 and skips the remaining sizes.
        if (path.isEmpty())
            return 1;
        db::ConnectOptions o;
        o.user = QStringLiteral("KRELO");
        auto conn = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, o);
        db::Database database(QStringLiteral("Data_Base"));
        database.setHandle(conn.get());
        // A month of production in one cold room; the demo plant's "today" is fixed.
        const double fim = db::toJulianDay(QDate(2025, 3, 31));
        const double ini = fim - 30;
        for (const Scenario& s : scenarios) {
            // The first run of a text pays for its translation; a window's next runs do not.
            (void)runLayer(database, s, ini, fim, 1);
            const Timing layer = runLayer(database, s, ini, fim, 1);
            const Timing hand = runHand(path, s, ini, fim, 1);
            // Each rate divides by at least 1e-9 s to avoid dividing by zero. The ratio is layer
            // time over hand time: 2.0 s against 0.5 s prints 4.00, meaning the layer is four
            // times slower.
            std::printf("%-10s %-40s %10ld %10.3f %12.0f %10.3f %12.0f %8.2f\n", qPrintable(n), s.name, layer.rows,
                        layer.all, layer.rows / std::max(layer.all, 1e-9), hand.all, hand.rows / std::max(hand.all, 1e-9),
                        layer.all / std::max(hand.all, 1e-9));
            // A row count mismatch only prints a warning; the bench still exits with 0.
            if (layer.rows != hand.rows)
                std::printf("  warning: row counts differ (layer %ld, hand-written %ld)\n", layer.rows, hand.rows);
        }
        // The handle is cleared before the connection closes, so database no longer refers to it
        // once it is closed.
        database.setHandle(nullptr);
        conn->close();
    }
    return 0;
}
