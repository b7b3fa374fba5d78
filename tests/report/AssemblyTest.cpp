/*
 * Checks that assembleReport turns a ReportCriteria into template lines with optional blocks
 * switched on, plus a list of typed bindings, and that it stops at the first bad date range with a
 * message and a control to focus. onBlocks reads which blocks are on by finding each block's "(I)"
 * marker in the joined lines. range builds a ticked DateRange in which an invalid QDate end
 * becomes nullopt. The table tests start every case from a default ReportCriteria on the stored
 * template. The last test runs the assembled statement on the loaded plant fixture through one
 * Query, feeding each row the text the previous applyAssembly left.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"

#include <gtest/gtest.h>

using namespace est30::report;

namespace {

// Walks optionalBlockNames in its own order and keeps each block whose "(I)" marker appears
// anywhere in the text, so the result's order is that list's order and the expected lists must
// follow it. A block without its marker counts as off, so an empty list means every optional block
// is off.
QStringList onBlocks(const QStringList& lines)
{
    QStringList on;
    const QString text = lines.join('\n');
    for (const QString& b : optionalBlockNames())
        if (text.contains("/*" + b + "(I)*/"))
            on << b;
    return on;
}

// A default-constructed QDate is invalid, so passing {} for an end leaves that end empty. For
// example, range({}, d2) gives no start and end d2, which the date checks report as a missing
// start. The leading true marks the range as ticked.
DateRange range(QDate ini, QDate fim)
{
    return {true, ini.isValid() ? std::optional<QDate>(ini) : std::nullopt, fim.isValid() ? std::optional<QDate>(fim) : std::nullopt};
}

// blocks are the block names expected on, in optionalBlockNames order; bindings are the criterion
// bindings expected ahead of the three fixed ones.
struct Case {
    const char* name;
    std::function<void(ReportCriteria&)> set;
    QStringList blocks;
    QStringList bindings;
};

TEST(Assembly, EachCriterionSwitchesItsBlockAndBindsItsType)
{
    const QString fixed = "CODIGO_EMPRESA=float:0|ID_LINHA_PRODUCAO=float:0|BLOQUEADO=float:1";
    // A few edge cases sit in this table. A start equal to its end passes. A negative code is
    // dropped just as zero is. Free text is bound exactly as typed, blanks and leading zeros kept.
    // Sector and reason are bound by their text, but only when their value is set, so text alone
    // with no value switches nothing on.
    const Case cases[] = {
        {"no criteria", [](ReportCriteria&) {}, {}, {}},
        {"blocking dates", [](ReportCriteria& c) { c.dataBloqueio = range({2024, 3, 1}, {2024, 3, 10}); }, {"P_DATA_BLOQUEIO"},
         {"DATA_BLOQUEIO_INI=date:01/03/2024", "DATA_BLOQUEIO_FIM=date:10/03/2024"}},
        {"equal dates pass", [](ReportCriteria& c) { c.dataAbate = range({2024, 3, 1}, {2024, 3, 1}); }, {"P_DATA_ABATE"},
         {"DATA_ABATE_INI=date:01/03/2024", "DATA_ABATE_FIM=date:01/03/2024"}},
        {"cold room", [](ReportCriteria& c) { c.camara = 12; }, {"P_CAMARA"}, {"ID_CAMARA=float:12"}},
        {"address", [](ReportCriteria& c) { c.endereco = 501; }, {"P_ENDERECO"}, {"ID_ENDERECO_ALMOXARIFADO=float:501"}},
        {"pallet", [](ReportCriteria& c) { c.pallet = 900; }, {"P_PALLET"}, {"ID_PALLET=float:900"}},
        {"production order", [](ReportCriteria& c) { c.ordemProducao = 300; }, {"P_ORDEM_PRODUCAO"}, {"ID_TABELA_PCP=float:300"}},
        {"sales order", [](ReportCriteria& c) { c.ordemVenda = 700; }, {"P_ORDEM_VENDA"}, {"ID_ORDEM_VENDA=float:700"}},
        {"destination", [](ReportCriteria& c) { c.destino = 41; }, {"P_DESTINO"}, {"ID_DESTINO_ABATE=float:41"}},
        {"negative code is left out", [](ReportCriteria& c) { c.pallet = -3; }, {}, {}},
        {"traceability of only spaces", [](ReportCriteria& c) { c.rastreabilidade = "  "; }, {"P_RASTREABILIDADE"}, {"RASTREABILIDADE=text:  "}},
        {"SIF as typed", [](ReportCriteria& c) { c.sif = "0042"; }, {"P_SIF"}, {"SIF=text:0042"}},
        {"sector bound as its text", [](ReportCriteria& c) { c.setorValue = 7; c.setorText = "007"; }, {"P_SETOR"}, {"CODIGO_SETOR=text:007"}},
        {"reason bound as its text", [](ReportCriteria& c) { c.motivoValue = 3; c.motivoText = " 3"; }, {"P_MOTIVO"}, {"CODIGO_MOTIVO_BLOQUEIO=text: 3"}},
        {"sector text without a value is left out", [](ReportCriteria& c) { c.setorText = "abc"; }, {}, {}},
    };
    // Each case starts from the stored template and fresh criteria, so no block or binding carries
    // over from the case before.
    for (const auto& c : cases) {
        ReportCriteria criteria;
        c.set(criteria);
        const Assembly a = assembleReport(reportTemplateLines(), criteria);
        // A failing ASSERT returns from the whole test, so the cases after it do not run.
        ASSERT_TRUE(a.ok) << c.name;
        EXPECT_EQ(onBlocks(a.lines), c.blocks) << c.name;
        QStringList expected = c.bindings;
        // The fixed bindings always come last, after whatever the criteria add.
        expected << fixed.split('|');
        EXPECT_EQ(describeBindings(a.bindings), expected) << c.name;
    }
}

TEST(Assembly, EverythingTogetherInTheRunsOrder)
{
    ReportCriteria c;
    c.dataBloqueio = range({2024, 3, 1}, {2024, 3, 10});
    c.dataProducao = range({2024, 2, 1}, {2024, 2, 29});
    c.dataAbate = range({2024, 1, 1}, {2024, 1, 31});
    c.camara = 1, c.endereco = 2, c.pallet = 3, c.ordemProducao = 4, c.ordemVenda = 5, c.destino = 6;
    c.rastreabilidade = "BR1";
    c.sif = "9";
    c.setorValue = 7, c.setorText = "7";
    c.motivoValue = 8, c.motivoText = "8";
    c.empresa = 2, c.linhaProducao = 10, c.tipoRelatorio = 1;
    const Assembly a = assembleReport(reportTemplateLines(), c);
    ASSERT_TRUE(a.ok);
    // Three date ranges, six numeric codes and the traceability, SIF, sector and reason texts make
    // 13 blocks. Company and line are bound in every run and are not among the optional blocks.
    EXPECT_EQ(onBlocks(a.lines).size(), 13);
    // The bindings come in this order: the three date ranges (start then end), the codes, the
    // texts, and then company, line and BLOQUEADO.
    EXPECT_EQ(describeBindings(a.bindings),
              QStringList({"DATA_BLOQUEIO_INI=date:01/03/2024", "DATA_BLOQUEIO_FIM=date:10/03/2024", "DATA_PRODUCAO_INI=date:01/02/2024",
                           "DATA_PRODUCAO_FIM=date:29/02/2024", "DATA_ABATE_INI=date:01/01/2024", "DATA_ABATE_FIM=date:31/01/2024",
                           "ID_CAMARA=float:1", "ID_ENDERECO_ALMOXARIFADO=float:2", "ID_PALLET=float:3", "ID_TABELA_PCP=float:4",
                           "ID_ORDEM_VENDA=float:5", "ID_DESTINO_ABATE=float:6", "RASTREABILIDADE=text:BR1", "SIF=text:9",
                           "CODIGO_SETOR=text:7", "CODIGO_MOTIVO_BLOQUEIO=text:8", "CODIGO_EMPRESA=float:2",
                           "ID_LINHA_PRODUCAO=float:10", "BLOQUEADO=float:0"}));
    // Every block on gives back the stored template exactly.
    EXPECT_EQ(a.lines, reportTemplateLines());

    // The next run starts from whatever this one left and keeps nothing of it.
    const Assembly next = assembleReport(a.lines, ReportCriteria{});
    // Only the lines are compared. Because a.lines has every block on, this checks that
    // assembleReport can switch blocks off as well as on.
    EXPECT_EQ(next.lines, assembleReport(reportTemplateLines(), ReportCriteria{}).lines);
}

// message holds UTF-8 text compared after fromUtf8; focus is the object name of the box to focus;
// blocksLeftOn lists the blocks already switched on when the check stopped.
struct Failure {
    const char* name;
    std::function<void(ReportCriteria&)> set;
    const char* message;
    const char* focus;
    QStringList blocksLeftOn;
};

TEST(Assembly, DateChecksInOrder)
{
    // d1 comes before d2, so range(d2, d1) is a reversed range.
    const QDate d1(2024, 3, 1), d2(2024, 3, 10);
    // The cases pin the order of the checks. Text typed but unreadable is reported ahead of a
    // missing date. A missing start is reported before the end is compared. The blocking range is
    // checked first. In the last case the valid blocking range has already switched its block on
    // when the reversed production range stops the run, and the cold room set after it never gets
    // its block.
    const Failure cases[] = {
        {"blocking start missing", [&](ReportCriteria& c) { c.dataBloqueio = range({}, d2); },
         "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.", "edtDataBloqueioIni", {}},
        {"blocking end missing", [&](ReportCriteria& c) { c.dataBloqueio = range(d1, {}); },
         "ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.", "edtDataBloqueioFim", {}},
        {"blocking reversed", [&](ReportCriteria& c) { c.dataBloqueio = range(d2, d1); },
         "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.", "edtDataBloqueioFim", {}},
        {"start missing wins over an earlier end", [&](ReportCriteria& c) { c.dataBloqueio = range({}, d1); },
         "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.", "edtDataBloqueioIni", {}},
        {"blocking start typed but no date", [&](ReportCriteria& c) { c.dataBloqueio = range({}, d2); c.dataBloqueio.iniInvalid = true; },
         "ATENÇÃO! A Data Bloqueio Inicial informada não é uma data válida. Por favor verifique.", "edtDataBloqueioIni", {}},
        {"slaughter end typed but no date", [&](ReportCriteria& c) { c.dataAbate = range(d1, {}); c.dataAbate.fimInvalid = true; },
         "ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique.", "edtDataAbateFim", {}},
        {"production start missing", [&](ReportCriteria& c) { c.dataProducao = range({}, d2); },
         "ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.", "edtDataProducaoIni", {}},
        {"slaughter reversed", [&](ReportCriteria& c) { c.dataAbate = range(d2, d1); },
         "ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.", "edtDataAbateFim", {}},
        {"blocking valid, production reversed: blocking stays on",
         [&](ReportCriteria& c) {
             c.dataBloqueio = range(d1, d2);
             c.dataProducao = range(d2, d1);
             c.camara = 12;
         },
         "ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.", "edtDataProducaoFim",
         {"P_DATA_BLOQUEIO"}},
    };
    // EXPECT rather than ASSERT here, so every case runs and reports even after one fails.
    for (const auto& c : cases) {
        ReportCriteria criteria;
        c.set(criteria);
        const Assembly a = assembleReport(reportTemplateLines(), criteria);
        EXPECT_FALSE(a.ok) << c.name;
        EXPECT_EQ(a.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(a.focusControl, c.focus) << c.name;
        EXPECT_EQ(onBlocks(a.lines), c.blocksLeftOn) << c.name;
    }
}

// Lot 1005 never appears, not even with no criteria, because the fixture's user may not see its
// company.
TEST(Assembly, StatementsSelectTheirLotsOnThePlant)
{
    est30::testing::TestDatabase plant;
    plant.loadPlantFixture();
    struct Row {
        const char* name;
        std::function<void(ReportCriteria&)> set;
        QStringList lots;
    } rows[] = {
        // Lot 1005 belongs to a company this user may not see.
        {"no criteria", [](ReportCriteria&) {}, {"1001", "1002"}},
        {"company 3, not permitted", [](ReportCriteria& c) { c.empresa = 3; }, {}},
        {"unblocked", [](ReportCriteria& c) { c.tipoRelatorio = 1; }, {"1003"}},
        {"company 0 and line 10", [](ReportCriteria& c) { c.linhaProducao = 10; }, {"1001"}},
        {"blocking day 10/12", [](ReportCriteria& c) { c.dataBloqueio = range({2024, 12, 10}, {2024, 12, 10}); }, {"1002"}},
        {"sector 007 and reason 3", [](ReportCriteria& c) {
             c.setorValue = 7, c.setorText = "007", c.motivoValue = 3, c.motivoText = "3";
         }, {"1001"}},
        {"cold room and pallet", [](ReportCriteria& c) { c.camara = 12, c.pallet = 900; }, {"1001"}},
        {"traceability code", [](ReportCriteria& c) { c.rastreabilidade = "BR20241205002"; }, {"1002"}},
    };
    // One Query serves every row, and setSQL loads the stored template only once.
    est30::db::Query q(&plant.database());
    q.setSQL(reportTemplateLines());
    for (const auto& r : rows) {
        ReportCriteria c;
        r.set(c);
        // q.SQL() is the text left by the previous row's applyAssembly, so each row also shows
        // that a run drops the blocks the row before switched on.
        const Assembly a = assembleReport(q.SQL(), c);
        ASSERT_TRUE(a.ok);
        applyAssembly(q, a);
        q.Open();
        QStringList lots;
        // The comparison is order-sensitive, so the lots must come back in the order the statement
        // returns them, as listed.
        for (; !q.Eof(); q.Next())
            lots << q.FieldByName("ID_LOTE_ENTRADA").AsString();
        EXPECT_EQ(lots, r.lots) << r.name;
    }
}

}  // namespace
