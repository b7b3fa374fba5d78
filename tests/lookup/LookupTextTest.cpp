/*
 * Checks the pure text builders of the lookup layer with no database: framing an inner statement
 * between a WHERE marker and an ORDER marker, turning an operator and a typed value into a
 * predicate, replacing the search and ordering lines in that framed list, the active/inactive
 * filter, the search pattern per mode, and the alternating column ordering of a free statement.
 * Every expectation is an exact string, so spacing, case and quoting are part of what is checked.
 * framedInner builds the starting list that the AplicarPesquisa and AplicarOrdem tests then change
 * in place.
 */
#include "lookup/LookupText.h"

#include <gtest/gtest.h>

using namespace est30::lookup;

namespace {

const QString kInner = QStringLiteral("SELECT CODIGO, DESCRICAO FROM KRELO_PCP.SETOR_INDUSTRIA");

// With an empty order the framed list ends at kOrderMarker and has no ORDER BY line, as the first
// expectation shows.
QStringList framedInner(const QString& order = {})
{
    QStringList l;
    MontarConsulta(l, kInner, frameGlobal5(), order);
    return l;
}

TEST(MontarConsulta, FramesBetweenTheMarkers)
{
    EXPECT_EQ(framedInner(), QStringList({"SELECT * FROM (", kInner, ")", kWhereMarker, kOrderMarker}));
    // " DESCRICAO " comes out as ORDER BY "DESCRICAO": the field is trimmed and double-quoted.
    EXPECT_EQ(framedInner(" DESCRICAO ").last(), "ORDER BY \"DESCRICAO\"");
    // The list starts with "old", so the checks below show that MontarConsulta replaces earlier
    // content rather than appending to it.
    QStringList l{"old"};
    MontarConsulta(l, kInner, frameGlobal5Report());
    EXPECT_EQ(l.first(), "SELECT T.*  FROM (");
    EXPECT_EQ(l[2], ") T ");
}

TEST(Predicado, NineOperators)
{
    // The rows cover the nine operators, then edge cases: an empty value, a single quote doubled
    // inside the literal, LIKE wildcards passed through as typed, surrounding whitespace trimmed,
    // and an unknown lower-case operator written out verbatim.
    struct Row {
        const char *op, *value, *expected;
    } rows[] = {
        {"Contendo", "boi", "LIKE '%boi%' "},
        {"Iniciado", "boi", "LIKE 'boi%' "},
        {"Finalizado", "boi", "LIKE '%boi' "},
        {"=", "12", "= '12' "},
        {"<", "12", "< '12' "},
        {"<=", "12", "<= '12' "},
        {">", "12", "> '12' "},
        {">=", "12", ">= '12' "},
        {"<>", "12", "<> '12' "},
        {"Contendo", "", "LIKE '%%' "},
        {"=", "", "= '' "},
        {"Contendo", "D'AVILA", "LIKE '%D''AVILA%' "},
        {"Iniciado", "1_3%", "LIKE '1_3%%' "},
        {"Contendo", " \t boi gordo\r\n", "LIKE '%boi gordo%' "},
        {"Contendo", "x' OR '1'='1", "LIKE '%x'' OR ''1''=''1%' "},
        {"contendo", "a", "contendo 'a' "},  // operators compare exactly
    };
    for (const auto& r : rows)
        EXPECT_EQ(Predicado(r.op, r.value).toStdString(), r.expected) << r.op << " / " << r.value;
}

TEST(AplicarPesquisa, ReplacesTheSearchLineAndKeepsTheOrdering)
{
    QStringList l = framedInner();
    // Maiuscula wraps the column in Upper() and upper-cases the value ("boi" gives '%BOI%'). The
    // WHERE line goes right after kWhereMarker, at index 4.
    AplicarPesquisa(l, "DESCRICAO", CaseMode::Maiuscula, "Contendo", "boi");
    EXPECT_EQ(l, QStringList({"SELECT * FROM (", kInner, ")", kWhereMarker, "WHERE Upper(\"DESCRICAO\") LIKE '%BOI%' ", kOrderMarker}));

    AplicarOrdem(l, "CODIGO");
    // The second search replaces index 4 instead of adding a line, and the ORDER BY line that
    // AplicarOrdem added is kept after the marker.
    AplicarPesquisa(l, "DESCRICAO", CaseMode::Minuscula, "Iniciado", "AçãO");
    EXPECT_EQ(l, QStringList({"SELECT * FROM (", kInner, ")", kWhereMarker, "WHERE Lower(\"DESCRICAO\") LIKE 'ação%' ", kOrderMarker,
                              "ORDER BY \"CODIGO\""}));

    // Identico leaves both the column and the value unwrapped. The marker still appears exactly
    // once.
    AplicarPesquisa(l, "CODIGO", CaseMode::Identico, "=", "ação");
    EXPECT_EQ(l.count("/* Clausula WHERE */"), 1);
    EXPECT_EQ(l[4], "WHERE \"CODIGO\" = 'ação' ");
    EXPECT_EQ(l.last(), "ORDER BY \"CODIGO\"");
}

TEST(AplicarPesquisa, UpperCaseModeConvertsOnlyUnaccentedLetters)
{
    QStringList l = framedInner();
    AplicarPesquisa(l, "DESCRICAO", CaseMode::Maiuscula, "Contendo", "ação");
    // "ação" gives "AçãO": only ASCII letters are upper-cased, while ç and ã are left as they are.
    EXPECT_EQ(l[4], "WHERE Upper(\"DESCRICAO\") LIKE '%AçãO%' ");
}

TEST(AplicarOrdem, ReplacesAnyOrderingAndDoublesQuotes)
{
    QStringList l = framedInner("DESCRICAO");
    // Applying the same ordering twice still leaves one ORDER BY line, and the initial DESCRICAO
    // ordering is gone.
    AplicarOrdem(l, "CODIGO");
    AplicarOrdem(l, "CODIGO");
    EXPECT_EQ(l, QStringList({"SELECT * FROM (", kInner, ")", kWhereMarker, kOrderMarker, "ORDER BY \"CODIGO\""}));
    // A double quote inside the field is doubled within the quoted identifier.
    AplicarOrdem(l, "A\"B");
    EXPECT_EQ(l.last(), "ORDER BY \"A\"\"B\"");
}

TEST(FiltroSituacao, ActiveInactiveOrBoth)
{
    EXPECT_EQ(FiltroSituacao("ATIVO", true, false), " AND ATIVO = 1 ");
    EXPECT_EQ(FiltroSituacao("ATIVO", false, true), " AND ATIVO = 0 ");
    // With both flags set, no filter text is added. A single flag yields an " AND ..." clause that
    // is meant to extend an existing condition.
    EXPECT_EQ(FiltroSituacao("ATIVO", true, true), "");
}

TEST(PadraoPesquisa, ModesBuildThePattern)
{
    EXPECT_EQ(PadraoPesquisa(ModoPesquisa::Conteudo, " boi "), "%BOI%");
    EXPECT_EQ(PadraoPesquisa(ModoPesquisa::IniciadoPor, "ação"), "AçãO%");
    // An empty value still yields the wildcards of its mode: "%" for FinalizadoPor and "%%" for
    // Conteudo.
    EXPECT_EQ(PadraoPesquisa(ModoPesquisa::FinalizadoPor, ""), "%");
    EXPECT_EQ(PadraoPesquisa(ModoPesquisa::Conteudo, ""), "%%");
}

TEST(OrdenarTexto, AlternatesAndKeepsTheCondition)
{
    struct Row {
        const char* name;
        QString statement;
        QString field;
        QString expected;
    } rows[] = {
        {"no where, no order by", "SELECT A, B FROM T\r\n", "A", "SELECT A, B FROM T\r\n order by \"A\" ASC /* ORDER ASC */"},
        {"where only", "SELECT A FROM T WHERE A > 1\r\n", "A", "SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"both: old ordering dropped", "SELECT A FROM T WHERE A > 1 ORDER BY B\r\n", "A",
         "SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"second click goes descending", "SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */\r\n", "A",
         "SELECT A FROM T   where A > 1 order by \"A\" DESC /* ORDER DESC */"},
        {"third click ascending again", "SELECT A FROM T  where A > 1 order by \"A\" DESC /* ORDER DESC */\r\n", "A",
         "SELECT A FROM T   where A > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"another column starts ascending", "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */\r\n", "B",
         "SELECT A FROM T  order by \"B\" ASC /* ORDER ASC */"},
        {"where inside a longer word cuts there", "SELECT SOMEWHERE_ID FROM T\r\n", "X",
         "SELECT SOME where ID FROM T order by \"X\" ASC /* ORDER ASC */"},
        {"old ordering equal to the field leaves none", "SELECT A FROM T order by \"A\"\r\n", "A", "SELECT A FROM T "},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ordenarTexto(r.statement, r.field), r.expected) << r.name;
}

}  // namespace
