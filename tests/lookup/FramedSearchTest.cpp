// The framed statements the search dialogs build, run as built on a real
// database: each operator, a quote in the value, % and _ as patterns, the
// case modes with accented text, a search after an ordering.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "lookup/LookupText.h"

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

// One search as a dialog would build it: the column searched, the case mode, the operator, the
// text as typed, and the CODIGO values the statement must return.
struct FramedCase {
    const char* name;
    const char* column;
    CaseMode mode;
    const char* op;
    const char* typed;
    QStringList codes;  // ordered by CODIGO
};

// Each test builds statements on the framed select of KRELO_MAT.CAMARA, runs them on the database
// that CamaraDb provides, and compares the codes they return.
class FramedSearch : public CamaraDb, public ::testing::Test {
protected:
    // Reads the first column of every row as text. If the statement throws, the failure is
    // recorded with the case name and the statement text. The rows read so far, often none, are
    // still returned, so the caller's comparison fails too.
    QStringList codes(const QStringList& lines, const char* name)
    {
        db::Query q(&db.database());
        q.setSQL(lines);
        QStringList got;
        try {
            for (q.Open(); !q.Eof(); q.Next())
                got << q.Fields(0).AsString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what() << "\n" << q.text().toStdString();
        }
        return got;
    }
    // Frames the select, orders it by CODIGO, and only then applies the search, so every case runs
    // a search placed after an ordering. Because the rows are ordered, the comparison also checks
    // their order.
    void run(const char* name, const QString& column, CaseMode mode, const QString& op, const QString& typed,
             const QStringList& want)
    {
        QStringList lines;
        MontarConsulta(lines, "SELECT CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA", frameGlobal5());
        AplicarOrdem(lines, "CODIGO");
        AplicarPesquisa(lines, column, mode, op, typed);
        EXPECT_EQ(codes(lines, name), want) << name << "\n" << lines.join("\n").toStdString();
    }
};

TEST_F(FramedSearch, EachOperatorAndValueListsTheRightRows)
{
    // Room 6 gets code 123 and a description with an accent, an underscore and a percent sign, for
    // the case and pattern cases.
    db.runScript("INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (6, 123, 'Ação 1_3%')");
    // Whitespace around " 30\t" is expected not to change the result. An empty value is expected
    // to match every row under Contendo but none under =.
    const FramedCase cases[] = {
        {"equal", "CODIGO", CaseMode::Identico, "=", "12", {"12"}},
        {"less", "CODIGO", CaseMode::Identico, "<", "12", {"7", "8"}},
        {"less or equal", "CODIGO", CaseMode::Identico, "<=", "12", {"7", "8", "12"}},
        {"greater", "CODIGO", CaseMode::Identico, ">", "30", {"44", "123"}},
        {"greater or equal", "CODIGO", CaseMode::Identico, ">=", " 30\t", {"30", "44", "123"}},
        {"different", "CODIGO", CaseMode::Identico, "<>", "12", {"7", "8", "30", "44", "123"}},
        {"containing", "DESCRICAO", CaseMode::Maiuscula, "Contendo", "ri", {"7", "8"}},
        {"starting", "DESCRICAO", CaseMode::Minuscula, "Iniciado", "FRIA", {"7", "8"}},
        {"ending", "DESCRICAO", CaseMode::Identico, "Finalizado", " A", {"7"}},
        {"quote in the value", "DESCRICAO", CaseMode::Identico, "Contendo", "D'Á", {"30"}},
        {"quote cannot break out", "DESCRICAO", CaseMode::Identico, "=", "x' OR '1'='1", {}},
        {"underscore matches any character", "CODIGO", CaseMode::Identico, "Iniciado", "1_3", {"123"}},
        {"percent matches anything", "DESCRICAO", CaseMode::Identico, "Iniciado", "F%B", {"8"}},
        {"upper mode misses typed accents", "DESCRICAO", CaseMode::Maiuscula, "Iniciado", "ação", {}},
        {"upper mode finds typed capitals", "DESCRICAO", CaseMode::Maiuscula, "Iniciado", "AÇÃO", {"123"}},
        {"exact mode keeps case", "DESCRICAO", CaseMode::Identico, "Contendo", "fria", {}},
        {"empty contains every non-null", "DESCRICAO", CaseMode::Maiuscula, "Contendo", "", {"7", "8", "12", "30", "44", "123"}},
        {"empty equals nothing", "DESCRICAO", CaseMode::Identico, "=", "", {}},
    };
    // The table holds UTF-8 literals, so each field is converted before the call.
    for (const auto& c : cases)
        run(c.name, QString::fromUtf8(c.column), c.mode, QString::fromUtf8(c.op), QString::fromUtf8(c.typed), c.codes);
}

// What a user may type or paste into the search box stays inside its literal:
// parameter syntax, comments, the markers, concatenation, control characters.
TEST_F(FramedSearch, HostileValuesStayInsideTheirLiteral)
{
    // A one-character string holding U+0000, used to build values with a NUL in the middle.
    const QString nul = QString(QChar(0));
    // Rows 10 to 13 hold the hostile texts literally, so each typed value has exactly the rows it
    // should find and no others.
    db.runScript(QString::fromUtf8(
        "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (10, 101, ':CHAVE e ::x');"
        "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (11, 102, 'a--b /* c */ d');"
        "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (12, 103, 'x''||''y ?');"
        "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (13, 104, '/* Clausula ORDER BY */');"));
    const struct {
        const char* name;
        QString typed;
        QStringList codes;
    } cases[] = {
        {"a parameter name", ":CHAVE", {"101"}},
        {"a doubled colon", "::x", {"101"}},
        {"a line comment", "a--b", {"102"}},
        {"a block comment", "/* c */", {"102"}},
        {"concatenation", "'||'", {"103"}},
        {"a question mark", "y ?", {"103"}},
        {"the ORDER BY marker", "/* Clausula ORDER BY */", {"104"}},
        {"the WHERE marker", "/* Clausula WHERE */", {}},
        {"a line break inside", "a--b\n/*", {}},
        // A NUL would end the statement's text there: it is left out.
        {"NUL inside", "Fr" + nul + "ia", {"7", "8"}},
        {"NUL then a quote", "x" + nul + "' OR 1=1 --", {}},
    };
    // Every hostile value is tried the same way: a case-sensitive Contendo search on DESCRICAO.
    for (const auto& c : cases)
        run(c.name, "DESCRICAO", CaseMode::Identico, "Contendo", c.typed, c.codes);
    // The same after a search that left a marker inside the search line.
    QStringList lines;
    // The first search's typed value is the WHERE marker itself. The later ordering and second
    // search must still find their places. Only row 104 contains "Clausula", so any other result
    // means a line was misplaced or the statement failed.
    MontarConsulta(lines, "SELECT CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA", frameGlobal5());
    AplicarPesquisa(lines, "DESCRICAO", CaseMode::Identico, "Contendo", kWhereMarker);
    AplicarOrdem(lines, "CODIGO");
    AplicarPesquisa(lines, "DESCRICAO", CaseMode::Identico, "Contendo", "Clausula");
    EXPECT_EQ(codes(lines, "after a marker"), QStringList{"104"});
}


// The situation filter is appended as plain lines after a case-insensitive search for "a" in the
// report frame.
TEST_F(FramedSearch, SituationFilterExtendsTheSearchInTheReportFrame)
{
    const struct {
        bool ativos, inativos;
        QStringList codes;
    } cases[] = {
        {true, false, {"7", "8"}},
        {false, true, {"44"}},
        {true, true, {"7", "8", "30", "44"}},
    };
    // Rooms 2 and 5 get NUMERO_CAMARA = 1, which the statement reads as ATIVO. The active and
    // inactive flags then select different rows, and both flags together return the union of the
    // two.
    db.runScript("UPDATE KRELO_MAT.CAMARA SET NUMERO_CAMARA = 1 WHERE ID_CAMARA IN (2, 5)");
    for (const auto& c : cases) {
        QStringList lines;
        MontarConsulta(lines, "SELECT CODIGO_CAMARA CODIGO, DESCRICAO, NUMERO_CAMARA ATIVO FROM KRELO_MAT.CAMARA", frameGlobal5Report());
        AplicarPesquisa(lines, "DESCRICAO", CaseMode::Maiuscula, "Contendo", "a");
        lines << FiltroSituacao("ATIVO", c.ativos, c.inativos);
        db::Query q(&db.database());
        q.setSQL(lines);
        QStringList got;
        // There is no try here, so a statement that fails throws out of the test.
        for (q.Open(); !q.Eof(); q.Next())
            got << q.Fields(0).AsString();
        // No ordering was applied, so both lists are sorted before they are compared.
        got.sort();
        QStringList want = c.codes;
        want.sort();
        EXPECT_EQ(got, want) << c.ativos << c.inativos;
    }
}

}  // namespace
