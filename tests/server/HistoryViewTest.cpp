// V_HIST_BLOQUEIO_LOTE_ENTRADA follows the history rows: each lot's latest
// operation (greatest date, ties to the greatest id) with its sector and
// reason, whatever order the rows arrive, change or go in.
#include "ServerTestDb.h"

#include "server/ServerSchema.h"

#include <gtest/gtest.h>

using est30::server::test::TempKreloDb;
using est30::server::test::TestSession;

namespace {

// One table-driven case: SQL statements run after the shared sectors and reasons are seeded, and
// the view rows they must leave, ordered by lot id.
struct HistoryCase {
    // Serves as the gtest instance name, through the lambda in INSTANTIATE_TEST_SUITE_P, and is
    // printed by PrintTo, so it must be unique and use only letters, digits and underscores.
    const char* name;
    // Each statement runs in order through TestSession::exec. A failing statement throws DbError
    // and ends the case before any comparison.
    std::vector<const char*> statements;
    // One line per view row: lot|history id|user|sector id|sector code|sector|reason code|reason
    std::vector<const char*> expected;
};

// Julian days: D1 < D2 < D3 (14/03/2025 08:00, 15/03 09:30, 16/03 17:45).
#define D1 "2460748.833333333"
// Each date is a plain number, so a greater value is a later operation when the view compares
// DATA_OPERACAO.
#define D2 "2460749.895833333"
#define D3 "2460751.239583333"
// Prefix of a six-column INSERT. A case appends one tuple in the order history id, lot, date,
// user, sector id, reason id. Adjacent literals join at compile time, so HIST "(...)" is a single
// const char*.
#define HIST "INSERT INTO KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, " \
             "DATA_OPERACAO, USUARIO, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO) VALUES "

// The seeded sectors are ids 1 and 2, and the seeded reasons are ids 1, 2 and 11. Ids 98 and 99
// start absent, which is how the null cases arise. For example, in SameSecondGoesToGreatestId ids
// 5 and 3 share D1, and id 5 wins although it went in first. Its sector 1 then reads as code 3.
const std::vector<HistoryCase> kCases = {
    {"FirstOperation", {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)"}, {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"LaterOperationTakesOver",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 10, " D2 ", 'MSOUZA', 2, 11)"},
     {"10|2|MSOUZA|2|12|Produção - Desossa|101|Laudo SIF liberado"}},
    {"EarlierOperationArrivingLateDoesNot",
     {HIST "(1, 10, " D2 ", 'JSILVA', 1, 1)", HIST "(2, 10, " D1 ", 'MSOUZA', 2, 11)"},
     {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"SameSecondGoesToGreatestId",
     {HIST "(5, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(3, 10, " D1 ", 'MSOUZA', 2, 11)"},
     {"10|5|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"UpdatedDateMakesRowLatest",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 10, " D2 ", 'MSOUZA', 2, 11)",
      "UPDATE KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA SET DATA_OPERACAO = " D3 " WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 1"},
     {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"UpdatedReasonShows",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)",
      "UPDATE KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA SET ID_MOTIVO_BLOQUEIO = 2, USUARIO = 'RCOSTA'"},
     {"10|1|RCOSTA|1|3|Garantia da Qualidade|2|Temperatura fora do padrão"}},
    {"DeletingLatestFallsBack",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 10, " D2 ", 'MSOUZA', 2, 11)",
      "DELETE FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 2"},
     {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"DeletingAllHistoryRemovesTheLot",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 20, " D1 ", 'JSILVA', 1, 1)",
      "DELETE FROM KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 10"},
     {"20|2|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"RowMovedToAnotherLot",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 10, " D2 ", 'MSOUZA', 2, 11)",
      "UPDATE KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA SET ID_LOTE_ENTRADA = 20 WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = 2"},
     {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF",
      "20|2|MSOUZA|2|12|Produção - Desossa|101|Laudo SIF liberado"}},
    {"UndatedOperationIsNeverLatest",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", HIST "(2, 10, NULL, 'MSOUZA', 2, 11)"},
     {"10|1|JSILVA|1|3|Garantia da Qualidade|1|Aguardando laudo SIF"}},
    {"SectorRenamed",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)",
      "UPDATE KRELO_PCP__SETOR_INDUSTRIA SET DESCRICAO = 'Qualidade', CODIGO_SETOR = 4 WHERE ID_SETOR_INDUSTRIA = 1"},
     {"10|1|JSILVA|1|4|Qualidade|1|Aguardando laudo SIF"}},
    {"UnknownSectorAndReasonReadAsNull",
     {HIST "(1, 10, " D1 ", 'JSILVA', 99, 98)"}, {"10|1|JSILVA|99|<null>|<null>|<null>|<null>"}},
    {"SectorAndReasonRegisteredLater",
     {HIST "(1, 10, " D1 ", 'JSILVA', 99, 98)",
      "INSERT INTO KRELO_PCP__SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (99, 58, 'Expedição', 1)",
      "INSERT INTO KRELO_PCP__MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) VALUES (98, 8, 'Rotulagem incorreta', 'B', 1)"},
     {"10|1|JSILVA|99|58|Expedição|8|Rotulagem incorreta"}},
    {"SectorRemoved",
     {HIST "(1, 10, " D1 ", 'JSILVA', 1, 1)", "DELETE FROM KRELO_PCP__SETOR_INDUSTRIA WHERE ID_SETOR_INDUSTRIA = 1"},
     {"10|1|JSILVA|1|<null>|<null>|1|Aguardando laudo SIF"}},
};

// gtest calls this to describe a failing parameter. Printing only the name keeps the statement
// lists out of the failure output.
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

// An empty fixture, because each test builds its own database.
class ServerHistoryView : public ::testing::TestWithParam<HistoryCase> {};

// Columns are in the same order as the fields of HistoryCase::expected. ORDER BY lot makes the
// comparison independent of the view's row order.
const char* const kViewRows =
    "SELECT ID_LOTE_ENTRADA, ID_HIST_BLOQUEIO_LOTE_ENTRADA, USUARIO, ID_SETOR_INDUSTRIA, CODIGO_SETOR, "
    "DESCRICAO_SETOR_INDUSTRIA, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO_MOTIVO_BLOQUEIO "
    "FROM KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA";

TEST_P(ServerHistoryView, HoldsEachLotsLatestOperation)
{
    // A fresh file with the full schema, so the history and the view start empty in every case.
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // The lookups the view joins to. They go in before the case statements, so
    // SectorAndReasonRegisteredLater can add ids 98 and 99 afterwards and check that the view
    // picks up lookup rows registered later.
    s.exec(QStringLiteral(
        "INSERT INTO KRELO_PCP__SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES "
        "  (1, 3, 'Garantia da Qualidade', 1), (2, 12, 'Produção - Desossa', 1);"
        "INSERT INTO KRELO_PCP__MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) VALUES "
        "  (1, 1, 'Aguardando laudo SIF', 'B', 1), (2, 2, 'Temperatura fora do padrão', 'B', 1),"
        "  (11, 101, 'Laudo SIF liberado', 'D', 1);"));
    for (const char* sql : GetParam().statements)
        s.exec(QString::fromUtf8(sql));

    // Read as UTF-8 so accented descriptions compare equal to the text cellText returns.
    QStringList expected;
    for (const char* row : GetParam().expected)
        expected << QString::fromUtf8(row);
    // Saved before the rebuild, so the second check compares against what the triggers produced.
    const QStringList kept = s.rows(QString::fromLatin1(kViewRows));
    EXPECT_EQ(kept, expected);

    // A rebuild from the history rows (as after a bulk load) agrees with the triggers.
    est30::server::rebuildHistoryView(s.db());
    // This compares with kept rather than expected. Even when the first check fails, this one
    // still shows whether the rebuild and the triggers agree.
    EXPECT_EQ(s.rows(QString::fromLatin1(kViewRows)), kept);
}

// The lambda turns each case name into the instance name shown in the test list.
INSTANTIATE_TEST_SUITE_P(Server, ServerHistoryView, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
