/*
 * Checks the per-criterion SQL text that codeStems, placeholderFor, lookupStatement and
 * checkStatement build from a CriterionContext. It covers which placeholder word each stem takes
 * and how context numbers are written into the text. It also runs every check statement, bound
 * with CHAVE, on the plant fixture: the check must give the expected DESCRICAO, and the same
 * stem's look-up must list that code.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "report/CriterionStatements.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace est30::report;

TEST(CriterionStatements, PlaceholderFollowsTheSecondToLastLetter)
{
    const QStringList todas = {"LinhaProducao", "OrdemProducao"};
    for (const QString& stem : codeStems())
        EXPECT_EQ(placeholderFor(stem), todas.contains(stem) ? "<Todas>" : "<Todos>") << stem.toStdString();
}

TEST(CriterionStatements, ValuesAreWrittenAsPlainNumbers)
{
    CriterionContext c;
    c.empresa = 3;
    c.camara = 12;
    // The company is written into the statement as a bare number, here 3 on both sides of DECODE.
    EXPECT_TRUE(lookupStatement("LinhaProducao", c).contains("DECODE(3,0,L.CODIGO_EMPRESA,3)"));
    EXPECT_TRUE(lookupStatement("Endereco", c).endsWith("AND E.ID_CAMARA = 12 ORDER BY E.ID_ENDERECO_ALMOXARIFADO"));
    // A cold room of 0 drops the ID_CAMARA clause entirely rather than comparing with 0.
    c.camara = 0;
    EXPECT_FALSE(lookupStatement("Endereco", c).contains("ID_CAMARA"));
    c.tipoRelatorio = 1;
    // tipoRelatorio 1 makes the reason check look for type 'D'.
    EXPECT_TRUE(checkStatement("MotivoBloqueio", c).contains("M.TIPO = 'D'"));
    // An unknown stem gives an empty statement, not an error.
    EXPECT_TRUE(lookupStatement("Nada", c).isEmpty());

    // Values past a 64-bit integer's range keep their digits; a fraction is cut.
    const struct {
        // 12.9 becomes 12 and -0.4 becomes 0, not "-0". Both ±1e19 keep all twenty digits. NaN and
        // infinity are written as NULL.
        double value;
        const char* text;
    } values[] = {
        {12.9, "12"},
        {-0.4, "0"},
        {1e19, "10000000000000000000"},
        {-1e19, "-10000000000000000000"},
        {std::nan(""), "NULL"},
        {HUGE_VAL, "NULL"},
    };
    for (const auto& v : values) {
        c.empresa = v.value;
        EXPECT_TRUE(lookupStatement("LinhaProducao", c).contains(QStringLiteral("DECODE(%1,0,L.CODIGO_EMPRESA,%1)").arg(v.text)))
            << v.text << ": " << lookupStatement("LinhaProducao", c).toStdString();
    }
}

TEST(CriterionStatements, EveryCheckRunsOnThePlant)
{
    est30::testing::TestDatabase plant;
    plant.loadPlantFixture();
    struct Row {
        const char* stem;
        int chave;
        int empresa;
        int tipo;
        const char* descricao;  // nullptr: no row
    } rows[] = {
        {"Empresa", 1, 0, 0, "Frigorífico Boi Gordo Ltda"},
        {"Empresa", 3, 0, 0, nullptr},
        {"LinhaProducao", 20, 2, 0, "Miúdos"},
        {"LinhaProducao", 20, 1, 0, nullptr},
        {"Camara", 12, 0, 0, "Congelados - 12"},
        {"Endereco", 503, 0, 0, "Rua C"},
        {"Pallet", 900, 0, 0, "01/12/2024 10:30:00"},
        {"OrdemProducao", 300, 0, 0, "OP Dezembro"},
        {"OrdemVenda", 700, 1, 0, "OV China"},
        {"Destino", 40, 0, 0, "(UE) União Européia"},
        {"SetorResponsavel", 7, 0, 0, "Qualidade"},
        {"MotivoBloqueio", 15, 0, 1, "Liberado pelo SIF"},
        {"MotivoBloqueio", 15, 0, 0, nullptr},
    };
    // A fresh context per row, so company and report type never carry over.
    for (const auto& r : rows) {
        CriterionContext c;
        c.empresa = r.empresa;
        c.tipoRelatorio = r.tipo;
        est30::db::Query q(&plant.database());
        // The check takes the code through the CHAVE parameter, not through text in the statement.
        q.setSQL({checkStatement(r.stem, c)});
        q.bindInteger("CHAVE", r.chave);
        q.Open();
        if (!r.descricao) {
            EXPECT_TRUE(q.IsEmpty()) << r.stem << " " << r.chave;
            continue;
        }
        ASSERT_FALSE(q.IsEmpty()) << r.stem << " " << r.chave;
        EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), QString::fromUtf8(r.descricao)) << r.stem;
        // The look-up of the same criterion lists the code.
        q.setSQL({lookupStatement(r.stem, c)});
        q.Open();
        bool listed = false;
        for (; !q.Eof(); q.Next())
            listed |= q.Fields(0).AsInteger() == r.chave;
        EXPECT_TRUE(listed) << r.stem;
    }
}
