// The report statement, from its stored template, with its optional blocks
// switched on and off as the report window switches them, and the lot
// history query; rows checked against the plant in Plant.cpp.
#include "DialectDb.h"
#include "ModuleStatements.h"
#include "Plant.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace est30::dialect_test {
namespace {

Result runReport(DialectDb& db, const QStringList& on, QHash<QString, Bind> values, double blocked = 1, double company = 0,
                 double line = 0)
{
    QString text = QString::fromUtf8(sql::kReportTemplate);
    // A name in on matches a block only when spelled exactly as in sql::kBlocks; a name that
    // matches no block changes nothing, and that block stays off.
    for (const char* block : sql::kBlocks)
        if (!on.contains(QLatin1String(block)))
            text = switchOff(text, QLatin1String(block));
    values.insert(QStringLiteral("BLOQUEADO"), blocked);
    values.insert(QStringLiteral("CODIGO_EMPRESA"), company);
    values.insert(QStringLiteral("ID_LINHA_PRODUCAO"), line);
    // Binding comes after switching off, so names inside switched-off blocks are not collected,
    // and valuesFor is asked only for the names still in the text, in '?' order.
    const Bound b = bindByName(text);
    return db.query(b.sql, valuesFor(b, values));
}

TEST(Report, EveryBlockOffListsTheBlockedLotsWithOracleValues)
{
    DialectDb db;
    fillPlant(db);
    // No block on and no criteria values: the report lists the blocked lots of both companies,
    // lots 1 to 4.
    const Result r = runReport(db, {}, {});
    EXPECT_EQ(r.columns.join(u','),
              QStringLiteral("ID_LOTE_ENTRADA,CODIGO_EMPRESA,ID_LINHA_PRODUCAO,DESCRICAO_LINHA_PRODUCAO,CODIGO_PRODUTO,"
                             "DESCRICAO_PRODUTO,DATA_PRODUCAO,DATA_IMPRESSA,NUMERO_CAIXA,PESO,SIF,DESCRICAO_CAMARA,"
                             "DESCRICAO_ENDERECO,ID_PALLET,ID_TABELA_PCP,ID_ORDEM_VENDA,MERCADO_DESTINO,DATA_OPERACAO,"
                             "DESCRICAO_SETOR,DESCRICAO_MOTIVO_BLOQUEIO,CODIGO_RASTREABILIDADE"));
    // Lot 5 is cancelled, lot 6 unblocked; lot 4 has no line, room or order and sorts last.
    EXPECT_EQ(r.pick({"ID_LOTE_ENTRADA", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "DESCRICAO_LINHA_PRODUCAO", "SIF"}),
              QString::fromUtf8("1|1|1|Linha Bovinos|111;2|1|1|Linha Bovinos|111;3|2|2|Linha Suínos|200;4|NULL|NULL|NULL|100"));
    // Room descriptions are code and name with the codes left-padded to one width, so 7 and 12
    // line up. Lots 3 and 4 have no room but still show a market.
    EXPECT_EQ(r.pick({"DESCRICAO_CAMARA", "DESCRICAO_ENDERECO", "MERCADO_DESTINO"}),
              QString::fromUtf8("  7 - Câmara Fria A|Rua 1|UE; 12 - Câmara B|Rua 1|MI;NULL|NULL|CN;NULL|NULL|MI"));
    // Sector codes padded to the longest code among the selected rows (123), reasons to 1.
    EXPECT_EQ(r.pick({"DATA_OPERACAO", "DESCRICAO_SETOR", "DESCRICAO_MOTIVO_BLOQUEIO"}),
              QString::fromUtf8("10/12/2024 18:30:00|  7 - Qualidade|3 - Contaminação;NULL|NULL|NULL;"
                                "12/12/2024 08:00:00|123 - Expedição|3 - Contaminação;NULL|NULL|NULL"));
    // Rows keep the order of the earlier picks, so the fourth code belongs to lot 4.
    EXPECT_EQ(r.pick({"CODIGO_RASTREABILIDADE"}),
              QStringLiteral("BR011120241209001;RAST-X;BR020020241211002;BR010020241212001"));
    // A date at midnight prints without its time part, as for lots 3 and 4. Whole weights print
    // without decimals (30, 10), and only lot 1 has a pallet.
    EXPECT_EQ(r.pick({"DATA_PRODUCAO", "DATA_IMPRESSA", "PESO", "NUMERO_CAIXA", "ID_PALLET"}),
              rows({"10/12/2024|10/12/2024 09:15:00|25.5|11|1000", "11/12/2024|11/12/2024 07:00:00|30|12|NULL",
                    "12/12/2024|12/12/2024|18.25|13|NULL", "12/12/2024|12/12/2024|10|14|NULL"}));
}

// One parameterised run. The members after values reach runReport in the same order, so every
// initialiser in runs must keep it: lots, then blocked, company and line.
struct ReportCase {
    const char* name;
    QStringList on;
    QHash<QString, Bind> values;
    QString lots;  // ID_LOTE_ENTRADA of the rows, in order
    double blocked = 1;
    double company = 0;
    double line = 0;
};

// Lets googletest print a failing parameter as its name rather than as raw bytes.
void PrintTo(const ReportCase& r, std::ostream* os)
{
    *os << r.name;
}

class ReportRuns : public ::testing::TestWithParam<ReportCase> {};

// Each case runs twice on one database, first without and then with window aggregates. The lots
// must match the case, and the full rows of both passes must be equal.
TEST_P(ReportRuns, SelectTheLotsOfTheCriteria)
{
    const ReportCase& run = GetParam();
    DialectDb db;
    fillPlant(db);
    QString rowsWithWindow;
    // false comes first, so rowsWithWindow already holds the first pass's rows when the second
    // pass compares against them.
    for (const bool windowAggregates : {false, true}) {
        SCOPED_TRACE(windowAggregates ? "window aggregates on" : "window aggregates off");
        db.setWindowAggregates(windowAggregates);
        try {
            const Result r = runReport(db, run.on, run.values, run.blocked, run.company, run.line);
            EXPECT_EQ(r.pick({"ID_LOTE_ENTRADA"}), run.lots);
            // the padded sector and reason columns come out the same either way
            if (!windowAggregates)
                rowsWithWindow = r.joined();
            else
                EXPECT_EQ(r.joined(), rowsWithWindow);
        } catch (const db::DbError& e) {
            // A database error becomes a test failure carrying its message, and the loop still
            // goes on to the other mode.
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

QHash<QString, Bind> everyBlockSelectingLot1()
{
    return {
        {QStringLiteral("DATA_BLOQUEIO_INI"), date(2024, 12, 10)},
        {QStringLiteral("DATA_BLOQUEIO_FIM"), date(2024, 12, 10)},
        {QStringLiteral("DATA_PRODUCAO_INI"), date(2024, 12, 10)},
        {QStringLiteral("DATA_PRODUCAO_FIM"), date(2024, 12, 10)},
        {QStringLiteral("DATA_ABATE_INI"), date(2024, 12, 9)},
        {QStringLiteral("DATA_ABATE_FIM"), date(2024, 12, 9)},
        {QStringLiteral("ID_CAMARA"), 1.0},
        {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 300.0},
        {QStringLiteral("ID_PALLET"), 1000.0},
        {QStringLiteral("ID_TABELA_PCP"), 800.0},
        {QStringLiteral("ID_ORDEM_VENDA"), 900.0},
        {QStringLiteral("ID_DESTINO_ABATE"), 40.0},
        {QStringLiteral("CODIGO_SETOR"), QStringLiteral("007")},
        {QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), QStringLiteral("3")},
        {QStringLiteral("RASTREABILIDADE"), QStringLiteral("BR011120241209001")},
        {QStringLiteral("SIF"), QStringLiteral("111")},
    };
}

// Names of all the blocks, so runReport switches none of them off.
QStringList allBlocks()
{
    QStringList out;
    for (const char* b : sql::kBlocks)
        out << QLatin1String(b);
    return out;
}

const ReportCase runs[] = {
    {"no_criteria", {}, {}, rows({"1", "2", "3", "4"})},
    {"unblocked", {}, {}, rows({"6"}), 0},
    {"company_2", {}, {}, rows({"3"}), 1, 2},
    {"line_1", {}, {}, rows({"1", "2"}), 1, 0, 1},
    {"line_without_lots", {}, {}, QString(), 1, 0, 7},
    {"every_block_on", allBlocks(), everyBlockSelectingLot1(), rows({"1"}), 1, 1, 1},
    // the end date takes in the whole day: 18:30 on the 10th
    {"blocking_date_same_day", {QStringLiteral("P_DATA_BLOQUEIO")},
     {{QStringLiteral("DATA_BLOQUEIO_INI"), date(2024, 12, 10)}, {QStringLiteral("DATA_BLOQUEIO_FIM"), date(2024, 12, 10)}},
     rows({"1"})},
    {"production_dates", {QStringLiteral("P_DATA_PRODUCAO")},
     {{QStringLiteral("DATA_PRODUCAO_INI"), date(2024, 12, 11)}, {QStringLiteral("DATA_PRODUCAO_FIM"), date(2024, 12, 12)}},
     rows({"2", "3", "4"})},
    {"slaughter_dates", {QStringLiteral("P_DATA_ABATE")},
     {{QStringLiteral("DATA_ABATE_INI"), date(2024, 12, 11)}, {QStringLiteral("DATA_ABATE_FIM"), date(2024, 12, 11)}}, rows({"3"})},
    {"cold_room", {QStringLiteral("P_CAMARA")}, {{QStringLiteral("ID_CAMARA"), 2.0}}, rows({"2"})},
    {"address", {QStringLiteral("P_ENDERECO")}, {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 300.0}}, rows({"1", "2"})},
    {"cold_room_and_pallet", {QStringLiteral("P_CAMARA"), QStringLiteral("P_PALLET")},
     {{QStringLiteral("ID_CAMARA"), 1.0}, {QStringLiteral("ID_PALLET"), 1000.0}}, rows({"1"})},
    {"production_order", {QStringLiteral("P_ORDEM_PRODUCAO")}, {{QStringLiteral("ID_TABELA_PCP"), 801.0}}, rows({"3"})},
    {"sales_order", {QStringLiteral("P_ORDEM_VENDA")}, {{QStringLiteral("ID_ORDEM_VENDA"), 902.0}}, rows({"3"})},
    {"destination_of_the_sales_order", {QStringLiteral("P_DESTINO")}, {{QStringLiteral("ID_DESTINO_ABATE"), 40.0}}, rows({"1"})},
    // the sector box's text, leading zeros and all, matches code 7
    {"sector_text_with_zeros", {QStringLiteral("P_SETOR")}, {{QStringLiteral("CODIGO_SETOR"), QStringLiteral("007")}}, rows({"1"})},
    {"reason", {QStringLiteral("P_MOTIVO")}, {{QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), QStringLiteral("3")}}, rows({"1", "3"})},
    {"traceability", {QStringLiteral("P_RASTREABILIDADE")}, {{QStringLiteral("RASTREABILIDADE"), QStringLiteral("RAST-X")}},
     rows({"2"})},
    {"traceability_blanks", {QStringLiteral("P_RASTREABILIDADE")}, {{QStringLiteral("RASTREABILIDADE"), QStringLiteral("   ")}},
     QString()},
    {"sif_typed_as_text", {QStringLiteral("P_SIF")}, {{QStringLiteral("SIF"), QStringLiteral("200")}}, rows({"3"})},
    {"sif_of_the_company", {QStringLiteral("P_SIF")}, {{QStringLiteral("SIF"), QStringLiteral("100")}}, rows({"4"})},
};

// googletest uses the case name as the test-name suffix. It must be unique and made only of
// letters, digits and underscores, as every name in runs is.
std::string runName(const ::testing::TestParamInfo<ReportCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialect, ReportRuns, ::testing::ValuesIn(runs), runName);

// With the sector block selecting lot 1 alone, the widest sector code among the selected rows is
// "7", so no padding is added. With no criteria, the same row reads "  7 - Qualidade", padded to
// the width of 123. The maximum is therefore taken over the rows the blocks leave, not over the
// whole table.
TEST(Report, BlocksActBeforeTheAnalyticMaximum)
{
    DialectDb db;
    fillPlant(db);
    // Only lot 1 (sector 7) is selected, so the codes are padded to one character.
    const Result r = runReport(db, {QStringLiteral("P_SETOR")}, {{QStringLiteral("CODIGO_SETOR"), QStringLiteral("7")}});
    EXPECT_EQ(r.pick({"DESCRICAO_SETOR"}), QStringLiteral("7 - Qualidade"));
}

// "1O0" holds a letter O, so turning the SIF text into a number fails. The statement must raise
// DbError with Oracle's exact message, and returning rows counts as a failure.
TEST(Report, SifThatIsNoNumberFailsLikeOracle)
{
    DialectDb db;
    fillPlant(db);
    try {
        runReport(db, {QStringLiteral("P_SIF")}, {{QStringLiteral("SIF"), QStringLiteral("1O0")}});
        ADD_FAILURE() << "a SIF of 1O0 was accepted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ORA-01722: invalid number"));
    }
}

// The history statement binds only the lot id, passed positionally, and rows come newest first.
// Lot 4 has no operations, so its query gives no rows and an empty string.
TEST(History, ListsTheOperationsOfOneLotNewestFirst)
{
    DialectDb db;
    fillPlant(db);
    const Bound b = bindByName(QString::fromUtf8(sql::kHistory));
    const Result r = db.query(b.sql, {1.0});
    EXPECT_EQ(r.columns.join(u','),
              QStringLiteral("DATA_OPERACAO,OPERACAO,USUARIO,DESCRICAO_SETOR_INDUSTRIA,DESCRICAO_MOTIVO_BLOQUEIO"));
    EXPECT_EQ(r.joined(), QString::fromUtf8("10/12/2024 18:30:00|BLOQUEIO|ANA|7 - Qualidade|3 - Contaminação;"
                                            "09/12/2024 10:00:00|DESBLOQUEIO|ANA|7 - Qualidade|15 - Liberado"));
    EXPECT_EQ(db.query(b.sql, {4.0}).joined(), QString());
}

}  // namespace
}  // namespace est30::dialect_test
