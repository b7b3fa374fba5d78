// The two older single-pick lookups, driven with keys in their modal loops
// on a real database, where they differ from the report window's one.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "forms/ScriptedMessages.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

// fetchToEnd runs first, so rowCount counts every row and not only those fetched so far.
QStringList codes(LookupDialog& d)
{
    QStringList out;
    d.model().fetchToEnd();
    for (int r = 0; r < d.model().rowCount(); ++r)
        out << d.model().text(r, 0);
    return out;
}

class PesquisaGlobal2 : public CamaraDb, public ::testing::Test {
protected:
    // By default the dialog uses the pgWordSearch style, and operator index 3 selects "Finalizado"
    // in this dialog's list.
    db::Value open(std::function<void()> steps, pgStyle style = pgWordSearch, int defaultOperator = 3,
                   const QString& inner = QString::fromUtf8(kCamaraInner))
    {
        // whileOpen queues the steps before Open starts its modal loop, and the dialog's result is
        // what open returns.
        return whileOpen(dlg, std::move(steps), [&] { return dlg.Open(inner, 1, 2, defaultOperator, style); });
    }
    TF_PesquisaGlobal2 dlg;
};

TEST_F(PesquisaGlobal2, OneRowFoundWaitsInTheGridForEnter)
{
    QStringList found;
    bool stillOpen = false;
    // With Finalizado, "eca" matches only Zeca. The first Return searches and moves focus to the
    // grid without closing the dialog; the second Return confirms and returns code 44.
    const db::Value v = open(
        [&] {
            EXPECT_EQ(dlg.ComboBox2->currentText(), "Finalizado");  // DefaultOperator 3 in this list
            EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
            type(dlg.Word_Search, "eca");
            press(dlg, Qt::Key_Return);
            stillOpen = dlg.isVisible();
            found = codes(dlg);
            EXPECT_EQ(dlg.focusWidget(), dlg.grid());
            press(dlg, Qt::Key_Return);
        });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(found, QStringList{"44"});
    EXPECT_EQ(v.asInt64(), 44);
}

TEST_F(PesquisaGlobal2, RowidIsAnOrdinaryColumnHere)
{
    QStringList searchColumns;
    open(
        [&] {
            // An ID aliased ROWID stays visible and is offered as a search column like any other.
            EXPECT_FALSE(dlg.grid()->isColumnHidden(0));
            for (int i = 0; i < dlg.ComboBox1->count(); ++i)
                searchColumns << dlg.ComboBox1->itemText(i);
            press(dlg, Qt::Key_Escape);
        },
        pgWordSearch, 1, "SELECT ID_CAMARA \"ROWID\", DESCRICAO FROM KRELO_MAT.CAMARA");
    EXPECT_EQ(searchColumns, QStringList({"ROWID", "DESCRICAO"}));
}

TEST_F(PesquisaGlobal2, PgSingleIgnoresF3AndEscCancelsAnywhere)
{
    QStringList before, after;
    const db::Value v = open(
        [&] {
            // In the pgSingle style the search panel is hidden. F3 with text typed leaves the rows
            // unchanged, and Esc returns null.
            EXPECT_FALSE(dlg.Panel1->isVisible());
            dlg.Word_Search->setText("zzz");
            before = codes(dlg);
            press(dlg, Qt::Key_F3);
            after = codes(dlg);
            press(dlg, Qt::Key_Escape);
        },
        pgSingle);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(v.isNull());
}

class PesquisaGlobal : public CamaraDb, public ::testing::Test {
protected:
    void SetUp() override
    {
        // The :WordSearch parameter is filled from the chosen mode and the typed text. With
        // ResultField 1, Open returns the first column, the code, as the cases check.
        dlg.statement().setSQL({"SELECT CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA",
                                "WHERE UPPER(DESCRICAO) LIKE :WordSearch"});
        dlg.ResultField = 1;
        dlg.WordSearch = true;
    }
    db::Value open(std::function<void()> steps) { return whileOpen(dlg, std::move(steps), [&] { return dlg.Open(); }); }
    TF_PesquisaGlobal dlg;
};

TEST_F(PesquisaGlobal, TheModeBuildsTheParameterAndGetResultsKeepsTheRow)
{
    struct Case {
        QRadioButton* TF_PesquisaGlobal::*mode;
        const char* typed;
        QStringList codes;
    } cases[] = {
        {&TF_PesquisaGlobal::RadioButton1, "ri", {"7", "8"}},
        {&TF_PesquisaGlobal::RadioButton2, "t", {"30"}},
        {&TF_PesquisaGlobal::RadioButton3, "  b ", {"12", "8"}},
    };
    for (const auto& c : cases) {
        QStringList all, found;
        const db::Value v = open([&] {
            all = codes(dlg);
            // Before any typing the parameter is "%%", so all five rooms show, the inactive one
            // included.
            EXPECT_EQ(dlg.statement().ParamByName("WordSearch").value.asText(), "%%");
            (dlg.*c.mode)->setChecked(true);
            type(dlg.Word_Search, QString::fromUtf8(c.typed));
            press(dlg, Qt::Key_Return);
            found = codes(dlg);
            EXPECT_EQ(dlg.focusWidget(), dlg.grid());
            press(dlg, Qt::Key_Return);
        });
        // The first button is checked again before the next case opens.
        dlg.RadioButton1->setChecked(true);
        EXPECT_EQ(all.size(), 5) << c.typed;
        found.sort();
        EXPECT_EQ(found, c.codes) << c.typed;
        EXPECT_EQ(v.asText(), c.codes.first()) << c.typed;
        EXPECT_EQ(dlg.GetResults(1).asText(), c.codes.first());
    }
    // The last case confirmed B (code 12), so after this cancel GetResults(2) still gives "B".
    // Indexes 0 and 3 fall outside the two columns and give null.
    EXPECT_TRUE(open([&] {
        EXPECT_TRUE(dlg.Word_Search->text().isEmpty()) << "cleared on every show";
        dlg.grid()->setFocus();
        press(dlg, Qt::Key_Escape);
    }).isNull());
    EXPECT_EQ(dlg.GetResults(2).asText(), "B") << "a cancelled call keeps the last confirmed row";
    EXPECT_TRUE(dlg.GetResults(3).isNull());
    EXPECT_TRUE(dlg.GetResults(0).isNull());
}

TEST_F(PesquisaGlobal, EscAndF3WorkOnlyInTheGrid)
{
    bool openAfterEscInBox = false;
    QStringList afterF3InBox;
    // Esc and F3 typed in the text box do nothing: the dialog stays open with all five rows. F3
    // pressed in the grid searches "zzz" and empties it.
    const db::Value v = open([&] {
        type(dlg.Word_Search, "zzz");
        dlg.Word_Search->setFocus();
        press(dlg, Qt::Key_Escape);
        openAfterEscInBox = dlg.isVisible();
        press(dlg, Qt::Key_F3);
        afterF3InBox = codes(dlg);
        dlg.grid()->setFocus();
        press(dlg, Qt::Key_F3);  // now it searches "zzz"
        EXPECT_TRUE(codes(dlg).isEmpty());
        press(dlg, Qt::Key_Escape);
    });
    EXPECT_TRUE(openAfterEscInBox);
    EXPECT_EQ(afterF3InBox.size(), 5);
    EXPECT_TRUE(v.isNull());
}

TEST_F(PesquisaGlobal, WithoutWordSearchTheStatementRunsAsWrittenAndF3DoesNothing)
{
    dlg.statement().setSQL({"SELECT CODIGO_CAMARA CODIGO FROM KRELO_MAT.CAMARA WHERE CODIGO_CAMARA > 10"});
    dlg.WordSearch = false;
    QStringList shown;
    open([&] {
        EXPECT_FALSE(dlg.Panel1->isVisible());
        press(dlg, Qt::Key_F3);
        shown = codes(dlg);
        press(dlg, Qt::Key_Escape);
    });
    shown.sort();
    // Without WordSearch the statement runs as written, so only codes above 10 are shown: 12, 30
    // and 44.
    EXPECT_EQ(shown, QStringList({"12", "30", "44"}));
}

TEST_F(PesquisaGlobal, TitleClicksAlternateTheDirectionAndKeepTheSearch)
{
    forms::ScriptedMessages messages;
    QStringList asc, desc;
    // "a" in the default contains mode leaves out B. Clicking the first title orders the codes
    // numerically ascending, and a second click orders them descending, with no message shown.
    open([&] {
        type(dlg.Word_Search, "a");
        press(dlg, Qt::Key_Return);
        dlg.DBGrid1TitleClick(0);
        asc = codes(dlg);
        dlg.DBGrid1TitleClick(0);
        desc = codes(dlg);
        press(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(asc, QStringList({"7", "8", "30", "44"}));
    EXPECT_EQ(desc, QStringList({"44", "30", "8", "7"}));
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
