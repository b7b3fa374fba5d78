// Ordering a consult window's grid by a clicked title: the SQL lines, and the
// query reopened on a real database.
#include "FormsTestSupport.h"
#include "TestDatabase.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Guarded.h"
#include "forms/ScriptedMessages.h"
#include "forms/TitleOrder.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::forms;

namespace {

// The two marker lines that frame the WHERE and ORDER BY parts of a query's SQL.
const QString W = QStringLiteral("/* Clausula WHERE */");
const QString O = QStringLiteral("/* Clausula ORDER BY */");

// SQL lines before a title click, the field clicked, and the lines expected after it.
struct OrderCase {
    const char* name;
    QStringList before;
    const char* field;
    QStringList after;
};

TEST(OrdenarPorTitulo, LinesAfterATitleClick)
{
    // The ORDER BY line always follows the last O marker, and any lines after it are dropped; a
    // marker on the first line is ignored, so all three framing lines are added.
    const OrderCase cases[] = {
        {"no markers: three lines appended",
         {"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")"}, "A",
         {"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", W, O, "ORDER BY \"A\""}},
        {"framed: only the ordering is replaced",
         {"SELECT * FROM (", "X", ")", W, "WHERE UPPER(\"Nome\") LIKE '%A%' ", O, "ORDER BY \"Código\""}, "Nome",
         {"SELECT * FROM (", "X", ")", W, "WHERE UPPER(\"Nome\") LIKE '%A%' ", O, "ORDER BY \"Nome\""}},
        {"same title again gives the same lines",
         {"X", W, O, "ORDER BY \"Nome\""}, "Nome", {"X", W, O, "ORDER BY \"Nome\""}},
        {"double quote in the name is doubled",
         {"X", W, O}, "Nome \"X\"", {"X", W, O, "ORDER BY \"Nome \"\"X\"\"\""}},
        {"the last ORDER BY marker counts",
         {"X", O, "Y", W, O, "ORDER BY \"A\"", "extra"}, "B", {"X", O, "Y", W, O, "ORDER BY \"B\""}},
        {"a marker on the first line counts as none",
         {O, "X"}, "A", {O, "X", W, O, "ORDER BY \"A\""}},
    };
    for (const auto& c : cases) {
        QStringList sql = c.before;
        // The list is rewritten in place.
        OrdenarPorTitulo(sql, QString::fromUtf8(c.field));
        EXPECT_EQ(sql, c.after) << c.name;
    }
}

class TitleClick : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four rows in insertion order Carla, Ana, Bruno, Zeca, so a sorted result differs from
        // the stored one.
        db.runScript(QStringLiteral(
            "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (1, 1, 'Carla');"
            "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (2, 2, 'Ana');"
            "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (3, 3, 'Bruno');"
            "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (4, 4, 'Zeca');"));
        query = std::make_unique<db::Query>(&db.database());
        // The inner select is wrapped so that the quoted column aliases can be used in the ORDER
        // BY added later.
        query->setSQL({"SELECT * FROM (",
                       "SELECT CODIGO_CAMARA \"Código\", DESCRICAO \"Nome\" FROM KRELO_MAT.CAMARA "
                       "WHERE CODIGO_CAMARA < :LIMITE",
                       ")"});
        // LIMITE 4 leaves out Zeca with code 4; its absence after each reopen shows the parameter
        // was kept.
        query->bindInteger("LIMITE", 4);
        query->Open();
    }

    // Walks the rows from the first, so each call leaves the cursor at the end.
    QStringList column(int i)
    {
        QStringList out;
        for (query->First(); !query->Eof(); query->Next())
            out << query->Fields(i).AsString();
        return out;
    }

    est30::testing::TestDatabase db;
    std::unique_ptr<db::Query> query;
    TF_Consult_Form5 window;
};

TEST_F(TitleClick, ReopensTheQueryInTheClickedOrderKeepingItsParameters)
{
    struct ClickCase {
        const char* field;
        int column;
        QStringList values;
    };
    const ClickCase clicks[] = {
        {"Nome", 1, {"Ana", "Bruno", "Carla"}},
        {"Código", 0, {"1", "2", "3"}},
        {"Nome", 1, {"Ana", "Bruno", "Carla"}},
    };
    for (const auto& c : clicks) {
        // Each click reorders the query and opens it again.
        window.CliqueTitulo(*query, QString::fromUtf8(c.field));
        EXPECT_TRUE(query->Active());
        EXPECT_EQ(column(c.column), c.values) << c.field;
    }
    // Three original lines plus W, O and the ORDER BY line make 6, however many clicks there were.
    EXPECT_EQ(query->SQL().size(), 6);  // three framing lines were added once
    // No busy cursor is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TitleClick, AFailedOpenRestoresTheCursorAndReachesTheErrorBox)
{
    // Called directly, the database error passes out of CliqueTitulo, the SQL already carrying the
    // new ORDER BY and the query left closed.
    EXPECT_THROW(window.CliqueTitulo(*query, "Inexistente"), db::DbError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(query->SQL().last(), "ORDER BY \"Inexistente\"");
    EXPECT_FALSE(query->Active());

    // Wired to a grid's header, the failure goes to the error box and the
    // next click works.
    QStandardItemModel model(0, 3);
    // The third title names no column, so clicking it fails.
    model.setHorizontalHeaderLabels({QString::fromUtf8("Código"), "Nome", "Inexistente"});
    QTableView grid;
    grid.setModel(&model);
    connectGuarded(grid.horizontalHeader(), &QHeaderView::sectionClicked, &window, [&](int section) {
        window.CliqueTitulo(*query, model.horizontalHeaderItem(section)->text());
    });
    est30::testing::showActive(&grid);
    ScriptedMessages messages;
    // Clicks the middle of a section in the header's viewport coordinates, so the header sees a
    // real title click.
    const auto clickTitle = [&](int section) {
        QHeaderView* header = grid.horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // The failure comes through connectGuarded as a single error box.
    clickTitle(2);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, MsgType::Error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The next click works again with no new box, and the rows come back sorted by name.
    clickTitle(1);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(column(1), (QStringList{"Ana", "Bruno", "Carla"}));
}

}  // namespace
