#include "data/U_KRELO.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using namespace est30::data;
using est30::db::Query;

namespace {

// Uses \r\n line ends and holds two blocks, P_DATA and P_CAMARA. BLOQUEADO stays outside both, so
// it is never switched.
const QString kTemplate = QStringLiteral(
    "SELECT * FROM T LE WHERE NVL(LE.BLOQUEADO, 0) = :BLOQUEADO\r\n"
    "   /*P_DATA(I)*/  AND LE.D BETWEEN :DATA_INI AND :DATA_FIM /*P_DATA(F)*/\r\n"
    "   /*P_CAMARA(I)*/ AND LE.ID_CAMARA = :ID_CAMARA /*P_CAMARA(F)*/\r\n");

// Worked examples: "aaa" with "aa"→"b" gives "ba", because scanning resumes after the replaced
// part. "xx" with "x"→"xx" gives "xxxx" without looping. An empty search changes nothing.
TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning)
{
    struct Row {
        const char *text, *search, *repl, *expected;
    } rows[] = {
        {"aaa", "aa", "b", "ba"},
        {"a:b:c", ":", "::", "a::b::c"},
        {"a::b", "::", ":", "a:b"},
        {"abc", "", "x", "abc"},
        {"abc", "B", "x", "abc"},  // case-sensitive
        {"xx", "x", "xx", "xxxx"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SubstituiTexto(r.text, r.search, r.repl).toStdString(), r.expected) << r.text << " / " << r.search;
}

TEST(HabilitaBlocos, SwitchingOffAndOnGivesBackTheText)
{
    // Switching off keeps every character between the markers, which is what lets switching back
    // on return kTemplate exactly.
    const QString off = HabilitaBlocosTexto(kTemplate, {"P_DATA", "P_CAMARA"}, false);
    EXPECT_TRUE(off.contains("/*P_CAMARA(R) AND LE.ID_CAMARA = ::ID_CAMARA P_CAMARA(R)*/"));
    EXPECT_TRUE(off.contains("/*P_DATA(R)  AND LE.D BETWEEN ::DATA_INI AND ::DATA_FIM P_DATA(R)*/"));
    EXPECT_EQ(HabilitaBlocosTexto(off, {"P_DATA", "P_CAMARA"}, true), kTemplate);
}

TEST(HabilitaBlocos, EdgeCases)
{
    const QString off = HabilitaBlocosTexto(kTemplate, {"P_CAMARA"}, false);
    struct Row {
        const char* name;
        QString text;
        QStringList names;
        bool on;
        QString expected;
    } rows[] = {
        {"already off stays", off, {"P_CAMARA"}, false, off},
        {"already on stays", kTemplate, {"P_CAMARA"}, true, kTemplate},
        {"empty name list", kTemplate, {}, false, kTemplate},
        {"unknown name", kTemplate, {"P_NADA"}, false, kTemplate},
        {"start without end", "a /*P_X(I)*/ b", {"P_X"}, false, "a /*P_X(I)*/ b"},
        {"two blocks of one name", "/*P(I)*/ :A /*P(F)*/ x /*P(I)*/ :B /*P(F)*/", {"P"}, false,
         "/*P(R) ::A P(R)*/ x /*P(R) ::B P(R)*/"},
        // The end marker is looked for after the start marker, so an earlier
        // XP_DATA block does not end P_DATA.
        {"earlier XP_DATA", "/*XP_DATA(R) ::A XP_DATA(R)*/ /*P_DATA(R) ::B P_DATA(R)*/", {"P_DATA"}, true,
         "/*XP_DATA(R) ::A XP_DATA(R)*/ /*P_DATA(I)*/ :B /*P_DATA(F)*/"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(HabilitaBlocosTexto(r.text, r.names, r.on), r.expected) << r.name;
}

TEST(HabilitaBlocos, ParametersFollowTheTextAndKeepTheirValues)
{
    Query q;
    q.setText(kTemplate);
    ASSERT_TRUE(q.hasParam("ID_CAMARA"));
    q.bindFloat("BLOQUEADO", 1);
    q.bindFloat("ID_CAMARA", 12);

    // After switching off, ID_CAMARA is no longer a parameter, while BLOQUEADO keeps its bound
    // value of 1.
    HabilitaBlocosSQL(q, {"P_CAMARA"}, false);
    EXPECT_FALSE(q.hasParam("ID_CAMARA"));
    EXPECT_TRUE(q.hasParam("DATA_INI"));
    EXPECT_DOUBLE_EQ(q.ParamByName("BLOQUEADO").value.asDouble(), 1);
    EXPECT_TRUE(q.text().contains("::ID_CAMARA"));

    HabilitaBlocosSQL(q, {"P_CAMARA"}, true);
    ASSERT_TRUE(q.hasParam("ID_CAMARA"));
    EXPECT_EQ(q.text(), kTemplate);
}

TEST(AsciiCase, OnlyUnaccentedLettersChange)
{
    // Only the letters a–z and A–Z change. "ç", "ã", "Ç" and "Ã" stay as they were.
    EXPECT_EQ(upperAscii("ação boi"), "AçãO BOI");
    EXPECT_EQ(lowerAscii("AÇÃO Boi"), "aÇÃo boi");
}

}  // namespace
