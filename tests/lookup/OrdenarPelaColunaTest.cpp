// Ordering a free statement by a clicked column on a real database: the
// direction alternates, parameters survive, a rejected text comes back.
#include "LookupTestSupport.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/ScriptedMessages.h"
#include "lookup/OrdenarPelaColuna.h"

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

class OrdenarPelaColunaTest : public CamaraDb, public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bound "%A%" leaves four of the five rooms. codes reads column 0 of every row from
        // the first.
        query.setSQL({"SELECT CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA",
                      "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY ID_CAMARA"});
        query.bindText("WordSearch", "%A%");
        query.Open();
    }
    QStringList codes()
    {
        QStringList out;
        for (query.First(); !query.Eof(); query.Next())
            out << query.Fields(0).AsString();
        return out;
    }

    db::Query query{&db.database()};
    forms::ScriptedMessages messages;
};

TEST_F(OrdenarPelaColunaTest, ClicksAlternateAndKeepTheConditionAndItsParameter)
{
    struct Click {
        const char* field;
        QStringList codes;
    } clicks[] = {
        {"CODIGO", {"7", "8", "30", "44"}},
        {"CODIGO", {"44", "30", "8", "7"}},
        {"CODIGO", {"7", "8", "30", "44"}},
        {"DESCRICAO", {"7", "8", "30", "44"}},
        {"DESCRICAO", {"44", "30", "8", "7"}},
    };
    // The matches in ID order are Fria A, Túnel, Zeca and Fria B.
    EXPECT_EQ(codes(), QStringList({"7", "30", "44", "8"}));  // B has no A
    for (const auto& c : clicks) {
        // Each click reopens the query. The same field alternates ASC and DESC, and a new field
        // starts ascending. The SQL becomes a single line, and the binding survives.
        OrdenarPelaColuna(&query, c.field);
        EXPECT_TRUE(query.Active());
        EXPECT_EQ(codes(), c.codes) << c.field;
        EXPECT_EQ(query.SQL().size(), 1);
        EXPECT_EQ(query.ParamByName("WordSearch").value.asText(), "%A%");
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(OrdenarPelaColunaTest, ARejectedTextShowsErroNoFiltroAndComesBack)
{
    // "where" inside a column name cuts the statement there.
    query.setSQL({"SELECT CODIGO_CAMARA SOMEWHERE_ID FROM KRELO_MAT.CAMARA WHERE UPPER(DESCRICAO) LIKE :WordSearch"});
    query.Open();
    const QStringList before = query.SQL();
    // Cutting at the "where" inside SOMEWHERE_ID produces text the database rejects. One error
    // message is shown, then the previous SQL is restored and reopened with its parameter.
    OrdenarPelaColuna(&query, "SOMEWHERE_ID");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, forms::MsgType::Error);
    EXPECT_EQ(messages.shown()[0].text, "Erro no filtro!");
    EXPECT_EQ(query.SQL(), before);
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.ParamByName("WordSearch").value.asText(), "%A%");
    EXPECT_EQ(codes().size(), 4);
}

TEST_F(OrdenarPelaColunaTest, AFailingReopenOfThePreviousTextPropagates)
{
    query.Close();
    // The table is dropped after Close, so reopening the previous text fails too. The message
    // appears before DbError is thrown out of the call.
    fillRaw(db.path(), "DROP TABLE KRELO_MAT__CAMARA");
    EXPECT_THROW(OrdenarPelaColuna(&query, "CODIGO"), db::DbError);
    EXPECT_EQ(messages.texts(), QStringList{"Erro no filtro!"});
}

TEST_F(OrdenarPelaColunaTest, NoQueryDoesNothing)
{
    // A null query shows no message and does not throw.
    OrdenarPelaColuna(nullptr, "CODIGO");
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
