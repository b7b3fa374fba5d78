// The multi-pick lookup, driven with keys and clicks in its modal loop on a
// real database: single and multiple mode, ticks, the situation panel.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "forms/ScriptedMessages.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

// SEL is the constant 0, so every row starts unticked. When one row confirms by itself, that 0
// comes back as the first returned text, as the one-row test expects.
const QString kSelInner = QStringLiteral("SELECT 0 SEL, CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");
// The DECODE gives ATIVO 0 only to ID_CAMARA 4 and 1 to every other row. Row 4 is code 44, "Zeca",
// so the situation tests expect 44 to drop out when only active rows are shown.
const QString kAtivoInner =
    QStringLiteral("SELECT CODIGO_CAMARA CODIGO, DESCRICAO, DECODE(ID_CAMARA, 4, 0, 1) ATIVO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");

class PesquisaReport : public CamaraDb, public ::testing::Test {
protected:
    // Each test starts with an empty search box, so the search run on show lists all five rooms.
    void SetUp() override { dlg.Word_Search->clear(); }
    // Returns no value when the dialog is cancelled and the returned texts when it confirms. An
    // empty list means it confirmed with nothing ticked.
    std::optional<QStringList> open(std::function<void()> steps)
    {
        return whileOpen(dlg, [steps] {
            // Letting the pending events run first means the steps see the grid already filled by
            // that search.
            QCoreApplication::processEvents();  // the search that runs on show
            steps();
        }, [&] { return dlg.Open(); });
    }
    // The parameters must be set before each open. The cancel and too-many-columns tests show a
    // closed dialog clearing Sql, which is why the case loop below calls this again on every pass.
    void multiple(const QString& sql = kSelInner)
    {
        dlg.parametrosPesquisa.Sql = sql;
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    }
    // Space on a row's check box, as the user ticks it.
    void tick(int row)
    {
        // The grid needs the focus, or the key click would reach whichever widget holds it. The
        // current index goes on column 0, the tick column.
        dlg.grid()->setFocus();
        dlg.grid()->setCurrentIndex(dlg.model().index(row, 0));
        QTest::keyClick(dlg.grid(), Qt::Key_Space);
    }
    QStringList codes()
    {
        QStringList out;
        // Without fetching to the end, rowCount covers only the rows the view has read so far, and
        // the list would be cut short.
        dlg.model().fetchToEnd();
        // The column is looked up by name in the query, so the list does not depend on where
        // CODIGO sits among the selected fields.
        const int c = dlg.query().fieldIndex("CODIGO");
        for (int r = 0; r < dlg.model().rowCount(); ++r)
            out << dlg.model().text(r, c);
        return out;
    }

    TF_PesquisaGlobal5Report dlg;
    forms::ScriptedMessages messages;
};

// The rows are ticked out of order, 3 before 1, yet the result follows the query: 12 (row 0), 7
// (row 1), 44 (row 3). The double-clicked row joins the ticked ones.
TEST_F(PesquisaReport, TicksComeBackInQueryOrderWithTheDoubleClickedRow)
{
    multiple();
    const auto list = open([&] {
        tick(3);
        tick(1);
        QTableView* g = dlg.grid();
        // The click lands on column 2, a text column, so the double-click confirms rather than
        // toggling row 0's check box.
        const QRect r = g->visualRect(dlg.model().index(0, 2));
        // The single click makes row 0 current before the double-click confirms it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"12", "7", "44"}));
}

// A row reached with the keys or clicked on one of its texts ticks with
// Space as well: the tick column is not the only one a user stands on.
TEST_F(PesquisaReport, SpaceTicksTheCurrentRowOnWhateverColumn)
{
    multiple();
    const auto list = open([&] {
        QTableView* g = dlg.grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(dlg.model().index(1, 2)).center());
        QTest::keyClick(g, Qt::Key_Space);        // ticks row 1
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Space);        // ticks row 3
        QTest::keyClick(g, Qt::Key_Space);        // and unticks it
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Space);        // ticks row 4
        // Row 4, where Return is pressed, is already ticked. So the result {"7", "8"} tells
        // nothing about whether the current row would be added when unticked.
        EXPECT_EQ(g->currentIndex().row(), 4);
        press(dlg, Qt::Key_Return);
    });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"7", "8"}));
}

// Each case opens the dialog again on the same object and confirms with OK. ResultField 1 makes
// each ticked row return its CODIGO.
TEST_F(PesquisaReport, SelectionButtonsAndWhatOkReturns)
{
    struct Case {
        const char* name;
        std::function<void(TF_PesquisaGlobal5Report&)> act;
        QStringList expected;
    } cases[] = {
        {"nothing ticked: an empty list", [](auto&) {}, {}},
        {"select all", [](auto& d) { d.b_SelecionarTodos->click(); }, {"12", "7", "30", "44", "8"}},
        {"select all then clear", [](auto& d) { d.b_SelecionarTodos->click(); d.b_DesmarcarTodos->click(); }, {}},
        {"invert", [](auto& d) { d.model().setChecked(1, true); d.b_InverterSelecao->click(); }, {"12", "30", "44", "8"}},
    };
    for (auto& c : cases) {
        multiple();
        dlg.parametrosPesquisa.ResultField = 1;
        const auto list = open([&] {
            c.act(dlg);
            dlg.B_OK->click();
        });
        ASSERT_TRUE(list.has_value()) << c.name;
        EXPECT_EQ(*list, c.expected) << c.name;
    }
}

// The filter leaves a single row, so the dialog confirms without any tick. It returns every column
// of that row, SEL included, rather than the ResultField column.
TEST_F(PesquisaReport, OneRowFoundConfirmsWithAllItsColumnsSelFirst)
{
    multiple();
    const auto list = open([&] {
        type(dlg.Word_Search, "zeca");
        press(dlg, Qt::Key_Return);
    });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"0", "44", "Zeca"}));
}

// Cancelling puts the parameters back to their starting values: no SQL, ResultField 1,
// DefaultField 2, DefaultOperator 3, no active-flag name, single mode. The values set just before
// open are chosen to differ from those.
TEST_F(PesquisaReport, CancelGivesNoListAndResetsTheParameters)
{
    multiple();
    dlg.parametrosPesquisa.ResultField = 2;
    dlg.parametrosPesquisa.nomeCampoAtivo = "X";
    const auto list = open([&] { press(dlg, Qt::Key_Escape); });
    EXPECT_FALSE(list.has_value());
    EXPECT_TRUE(dlg.parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(dlg.parametrosPesquisa.ResultField, 1);
    EXPECT_EQ(dlg.parametrosPesquisa.DefaultField, 2);
    EXPECT_EQ(dlg.parametrosPesquisa.DefaultOperator, 3);
    EXPECT_TRUE(dlg.parametrosPesquisa.nomeCampoAtivo.isEmpty());
    EXPECT_FALSE(dlg.parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(PesquisaReport, SingleModeReturnsTheCurrentRowWithNullAsEmptyText)
{
    // The row inserted here has code 99 and leaves DESCRICAO and NUMERO_CAMARA null. Both nulls
    // must come back as empty texts.
    db.runScript("INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (9, 99, NULL)");
    dlg.parametrosPesquisa.Sql = "SELECT CODIGO_CAMARA CODIGO, NUMERO_CAMARA, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA";
    // DefaultField 1 names the first selected field, CODIGO, for the search column.
    dlg.parametrosPesquisa.DefaultField = 1;
    dlg.parametrosPesquisa.DefaultOperator = 4;  // "="
    const auto list = open([&] {
        EXPECT_EQ(dlg.ComboBox1->currentText(), "CODIGO");
        EXPECT_EQ(dlg.ComboBox2->currentText(), "=");
        EXPECT_TRUE(dlg.grid()->isColumnHidden(0)) << "no check-box column in single mode";
        EXPECT_FALSE(dlg.grid()->isColumnHidden(3));
        EXPECT_TRUE(dlg.grid()->isColumnHidden(4));
        EXPECT_FALSE(dlg.pnlMultiplasSelecao->isVisible());
        type(dlg.Word_Search, "99");
        press(dlg, Qt::Key_Return);
    });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"99", "", ""}));
}

TEST_F(PesquisaReport, SituationBoxesFilterAndColourTheRows)
{
    // No active-flag name is given, yet the situation panel shows and ATIVO is left out of the
    // search columns. Only CODIGO and DESCRICAO are offered.
    dlg.parametrosPesquisa.Sql = kAtivoInner;  // ATIVO found in the text
    QStringList onlyActive, both;
    QColor activeColour, inactiveColour;
    const auto list = open([&] {
        EXPECT_TRUE(dlg.pnlAtivo->isVisible());
        EXPECT_EQ(dlg.ComboBox1->count(), 2) << "the active flag is no search column";
        onlyActive = codes();
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        both = codes();
        activeColour = dlg.model().data(dlg.model().index(0, 1), Qt::ForegroundRole).value<QColor>();
        // Row 3 is code 44, the only row whose ATIVO is 0.
        inactiveColour = dlg.model().data(dlg.model().index(3, 1), Qt::ForegroundRole).value<QColor>();
        // With only inactive rows shown, just row 44 remains and confirms. Its columns come back
        // in query order, ATIVO last: 44, Zeca, 0.
        QTest::mouseClick(dlg.chkAtivos, Qt::LeftButton);  // only the inactive row: one row confirms
    });
    EXPECT_EQ(onlyActive, QStringList({"12", "7", "30", "8"}));
    EXPECT_EQ(both, QStringList({"12", "7", "30", "44", "8"}));
    EXPECT_EQ(activeColour, QColor(Qt::black));
    EXPECT_EQ(inactiveColour, QColor(Qt::red));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"44", "Zeca", "0"}));
}

// With both situation boxes cleared, Return must show the message and run no search. The codes
// read before and after must therefore match, and the "zzz" filter never applies.
TEST_F(PesquisaReport, NeitherSituationRefusesTheSearch)
{
    dlg.parametrosPesquisa.Sql = kAtivoInner;
    QStringList before, after;
    open([&] {
        before = codes();
        dlg.chkAtivos->setChecked(false);
        type(dlg.Word_Search, "zzz");
        press(dlg, Qt::Key_Return);
        after = codes();
        press(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    EXPECT_EQ(before, after) << "the grid keeps what it showed";
}

TEST_F(PesquisaReport, TooManyColumnsGiveNoListWithoutShowing)
{
    QString cols;
    // Eleven numbered columns plus DESCRICAO make a twelve-column query, which this dialog
    // refuses.
    for (int i = 0; i < 11; ++i)
        cols += QStringLiteral("%1 C%1, ").arg(i);
    dlg.parametrosPesquisa.Sql = QStringLiteral("SELECT %1 DESCRICAO FROM KRELO_MAT.CAMARA").arg(cols);
    bool shown = false;
    // If the dialog did show, this timer records it and closes it, so the test cannot hang in the
    // modal loop.
    QTimer::singleShot(0, &dlg, [&] { shown = dlg.isVisible(); dlg.close(); });
    EXPECT_FALSE(dlg.Open().has_value());
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dlg.parametrosPesquisa.Sql.isEmpty());
}

}  // namespace
