// The report window's lookup dialog, driven with keys in its modal loop on
// a real database.
#include "LookupTestSupport.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/ExceptionHook.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

class PesquisaGlobal5 : public CamaraDb, public ::testing::Test {
protected:
    // The defaults open the dialog with ResultField 1 (CODIGO), DefaultField 2 (DESCRICAO) and
    // DefaultOperator 3, which the opening test shows as "Contendo". A cancelled dialog returns a
    // null value.
    db::Value open(std::function<void()> steps, pgStyle style = pgWordSearch, const QString& order = {},
                   const QString& inner = QString::fromUtf8(kCamaraInner), int resultField = 1, int defaultField = 2)
    {
        return whileOpen(dlg, std::move(steps), [&] { return dlg.Open(inner, resultField, defaultField, 3, style, order); });
    }
    QStringList column(int c)
    {
        QStringList out;
        // The rows are fetched to the end so the list covers every result row, not only the ones
        // the view has read.
        dlg.model().fetchToEnd();
        for (int r = 0; r < dlg.model().rowCount(); ++r)
            out << dlg.model().text(r, c);
        return out;
    }

    TF_PesquisaGlobal5 dlg;
};

struct SearchCase {
    const char* name;
    const char* typed;
    bool closes;        // exactly one row: the dialog confirms by itself
    int returned;       // CODIGO returned when it closes
    QStringList codes;  // what the grid shows when it stays open
};

TEST_F(PesquisaGlobal5, EnterInTheSearchBoxSearchesAndOneRowConfirms)
{
    // The search upper-cases only a to z. Accents typed in lower case therefore stay lower case
    // and match nothing, while capitals typed by the user do find the accented row.
    const SearchCase cases[] = {
        {"one row closes", "zeca", true, 44, {}},
        {"upper case misses typed accents", "túnel", false, 0, {}},
        {"a quote in the value", "d'água", false, 0, {}},  // upper-cases only a-z: D'áGUA misses
        {"capitals find the accented row", "D'ÁGUA", true, 30, {}},
        {"two rows stay", "fria", false, 0, {"7", "8"}},
        {"none stays with an empty grid", "zzz", false, 0, {}},
    };
    for (const auto& c : cases) {
        bool stayedInBox = false;
        QStringList shown;
        const db::Value v = open([&] {
            dlg.Word_Search->clear();
            type(dlg.Word_Search, QString::fromUtf8(c.typed));
            press(dlg, Qt::Key_Return);
            // If the dialog is still visible, it did not confirm by itself. The focus and grid are
            // recorded before Escape closes it with a null result.
            if (dlg.isVisible()) {
                stayedInBox = dlg.focusWidget() == dlg.Word_Search;
                shown = column(0);
                press(dlg, Qt::Key_Escape);
            }
        });
        if (c.closes) {
            EXPECT_EQ(v.kind(), db::Value::Kind::Integer) << c.name;
            EXPECT_EQ(v.asInt64(), c.returned) << c.name;
        } else {
            // A search that leaves the dialog open must give a null result even though the grid
            // may hold rows.
            EXPECT_TRUE(v.isNull()) << c.name;
            EXPECT_EQ(shown, c.codes) << c.name;
            // two or more rows keep the focus in the box; none moves it to the grid
            EXPECT_EQ(stayedInBox, !c.codes.isEmpty()) << c.name;
        }
    }
}

// Every pasted text must leave the dialog open with the expected codes and send nothing to the
// exception hook.
TEST_F(PesquisaGlobal5, PastedTextOfAnyKindIsSearchedForAsItStands)
{
    QStringList reported;
    // The hook collects anything the dialog reports instead of raising it. The previous hook is
    // kept so it can be restored once the cases are done.
    auto previous = forms::setExceptionHook([&](std::exception_ptr e) { reported << forms::exceptionText(e); });
    const QString nul(QChar(0));
    const struct {
        const char* name;
        QString pasted;
        QStringList codes;
    } cases[] = {
        {"a NUL inside", "fr" + nul + "ia", {"7", "8"}},
        {"parameter syntax", ":CHAVE", {}},
        {"a quote that would close the literal", "' OR '1'='1", {}},
        {"a comment and concatenation", "a'||'--", {}},
        {"right-to-left and combining marks", QString::fromUtf8("\u202Efri\u0301a"), {}},
        {"half a surrogate pair", "fria" + QString(QChar(0xD83D)), {}},
        {"100,000 characters", QString(100000, QLatin1Char('x')), {}},
    };
    for (const auto& c : cases) {
        reported.clear();
        bool open_ = false;
        QStringList shown;
        open([&] {
            dlg.Word_Search->clear();
            // The text goes through the clipboard and Ctrl+V, the line edit's own paste path,
            // rather than through setText.
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(dlg.Word_Search, Qt::Key_V, Qt::ControlModifier);
            press(dlg, Qt::Key_Return);
            open_ = dlg.isVisible();
            shown = column(0);
            press(dlg, Qt::Key_Escape);
        });
        EXPECT_TRUE(open_) << c.name;
        EXPECT_EQ(shown, c.codes) << c.name;
        EXPECT_TRUE(reported.isEmpty()) << c.name << ": " << reported.join('\n').toStdString();
    }
    // The previous hook is put back so later tests report errors as before.
    forms::setExceptionHook(previous);
}

TEST_F(PesquisaGlobal5, OpensUnfilteredWithContendoOnTheSecondColumnAndTheSearchBoxFocused)
{
    QStringList codes;
    open([&] {
        codes = column(0);
        EXPECT_EQ(dlg.ComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(dlg.ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        // The search button stays disabled while the box is empty and enables as soon as one
        // character is typed.
        EXPECT_FALSE(dlg.B_Localiza->isEnabled());
        type(dlg.Word_Search, "a");
        EXPECT_TRUE(dlg.B_Localiza->isEnabled());
        press(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(codes, QStringList({"12", "7", "30", "44", "8"}));
}

TEST_F(PesquisaGlobal5, EnterInTheGridConfirmsTheCurrentRowAndDoubleClickToo)
{
    const db::Value byEnter = open([&] {
        dlg.grid()->setFocus();
        // Row 2 holds code 30. Enter in the grid confirms the current row, whatever the search box
        // holds.
        dlg.grid()->setCurrentIndex(dlg.model().index(2, 1));
        press(dlg, Qt::Key_Return);
    });
    EXPECT_EQ(byEnter.asInt64(), 30);
    const db::Value byDoubleClick = open([&] {
        QTableView* g = dlg.grid();
        const QRect r = g->visualRect(dlg.model().index(1, 1));
        // The first click makes row 1 (code 7) current before the double-click confirms it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_EQ(byDoubleClick.asInt64(), 7);
}

TEST_F(PesquisaGlobal5, PgSingleHidesTheSearchAndF3DoesNothing)
{
    QStringList before, after;
    const db::Value v = open(
        [&] {
            EXPECT_FALSE(dlg.Panel1->isVisible());
            EXPECT_FALSE(dlg.B_Localiza->isVisible());
            EXPECT_EQ(dlg.focusWidget(), dlg.grid());
            // Had F3 searched, "zzz" would have emptied the grid. Equal lists before and after
            // show that the key was ignored.
            dlg.Word_Search->setText("zzz");  // would empty the grid if F3 searched
            before = column(0);
            press(dlg, Qt::Key_F3);
            after = column(0);
            // Return confirms the first row, code 12, which is current when the grid gets the
            // focus.
            press(dlg, Qt::Key_Return);
        },
        pgSingle);
    EXPECT_EQ(before, after);
    EXPECT_EQ(after.size(), 5);
    EXPECT_EQ(v.asInt64(), 12);
}

// Escape, the window's close and the cancel button all end the modal loop with a null value.
TEST_F(PesquisaGlobal5, EscAndTheCloseButtonReturnNull)
{
    EXPECT_TRUE(open([&] { press(dlg, Qt::Key_Escape); }).isNull());
    EXPECT_TRUE(open([&] { dlg.close(); }).isNull());
    EXPECT_TRUE(open([&] { dlg.B_Cancela->click(); }).isNull());
}

TEST_F(PesquisaGlobal5, RowidIsHiddenNotSearchableAndCountedByDefaultField)
{
    // The quoted alias makes the first column ROWID. The dialog hides this column and leaves it
    // out of the search columns.
    const QString inner = QStringLiteral("SELECT ID_CAMARA \"ROWID\", CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");
    QStringList searchColumns;
    const db::Value v = open(
        [&] {
            EXPECT_TRUE(dlg.grid()->isColumnHidden(0));
            EXPECT_FALSE(dlg.grid()->isColumnHidden(1));
            for (int i = 0; i < dlg.ComboBox1->count(); ++i)
                searchColumns << dlg.ComboBox1->itemText(i);
            EXPECT_EQ(dlg.ComboBox1->currentText(), "DESCRICAO");  // DefaultField 3 counts ROWID
            // a title click reopens the query: ROWID stays hidden
            dlg.DBGrid1TitleClick(2);
            EXPECT_TRUE(dlg.grid()->isColumnHidden(0));
            type(dlg.Word_Search, "zeca");
            press(dlg, Qt::Key_Return);
        },
        pgWordSearch, {}, inner, 1, 3);
    EXPECT_EQ(searchColumns, QStringList({"CODIGO", "DESCRICAO"}));
    // Zeca's row has ID_CAMARA 4. ResultField 1 is ROWID here, so the hidden column is still what
    // the dialog returns.
    EXPECT_EQ(v.asInt64(), 4) << "ROWID is still returned through ResultField";

    open([&] {
        // DefaultField 1 points at ROWID, which is not in the combo box, so no search column is
        // selected.
        EXPECT_EQ(dlg.ComboBox1->currentIndex(), -1) << "DefaultField on ROWID leaves no column selected";
        press(dlg, Qt::Key_Escape);
    }, pgWordSearch, {}, inner, 1, 1);
}

TEST_F(PesquisaGlobal5, OrderFieldOrdersFirstAndATitleClickReplacesIt)
{
    QStringList first, clicked, searched;
    open(
        [&] {
            first = column(0);
            // The header's signal is emitted directly, just as a click on the first title would
            // emit it.
            dlg.grid()->horizontalHeader()->sectionClicked(0);
            clicked = column(0);
            dlg.Word_Search->setText("A");
            press(dlg, Qt::Key_F3);  // an ordering survives a search
            searched = column(0);
            press(dlg, Qt::Key_Escape);
        },
        pgWordSearch, QStringLiteral("DESCRICAO"));
    // The DESCRICAO ordering lists 12, 7, 8, 30, 44. The title click then orders by code
    // ascending.
    EXPECT_EQ(first, QStringList({"12", "7", "8", "30", "44"}));
    EXPECT_EQ(clicked, QStringList({"7", "8", "12", "30", "44"}));
    // Row 12 drops out of the "A" search, and the rows that remain keep the code order from the
    // title click.
    EXPECT_EQ(searched, QStringList({"7", "8", "30", "44"}));
}

// The same dialog object is opened twice. Its search text and the exact-case choice survive the
// first close.
TEST_F(PesquisaGlobal5, SearchTextAndCaseChoiceCarryOverAndGetSelected)
{
    open([&] {
        type(dlg.Word_Search, "fri");
        dlg.RadioIdentico->setChecked(true);
        press(dlg, Qt::Key_Escape);
    });
    open([&] {
        EXPECT_EQ(dlg.Word_Search->text(), "fri");
        // On reopening, the old text is selected, so typing replaces it instead of appending to
        // it.
        EXPECT_EQ(dlg.Word_Search->selectedText(), "fri");
        EXPECT_TRUE(dlg.RadioIdentico->isChecked());
        press(dlg, Qt::Key_Return);  // exact case: "fri" is in no description
        EXPECT_EQ(dlg.model().rowCount(), 0);
        press(dlg, Qt::Key_Escape);
    });
}

TEST_F(PesquisaGlobal5, ARejectedInnerQueryReachesTheCallerWithoutShowing)
{
    bool shown = false;
    QTimer::singleShot(0, &dlg, [&] { shown = dlg.isVisible(); dlg.close(); });
    // The inner query names a column that does not exist. The DbError leaves Open before the
    // dialog is shown, and the timer only guards against a hang if it were shown.
    EXPECT_THROW(dlg.Open("SELECT NAO_EXISTE FROM KRELO_MAT.CAMARA", 1, 1, 3, pgWordSearch, {}), db::DbError);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(PesquisaGlobal5, ARejectedSearchGoesToTheHookAndTheDialogStaysOpen)
{
    QStringList reported;
    auto previous = forms::setExceptionHook([&](std::exception_ptr e) { reported << forms::exceptionText(e); });
    bool open_ = false;
    int rows = -1;
    open([&] {
        // Index 0 is CODIGO, a number. Comparing it with the exact-case text "abc" makes the
        // database reject the search with ORA-01722.
        dlg.ComboBox1->setCurrentIndex(0);
        dlg.ComboBox2->setCurrentText("<");
        dlg.RadioIdentico->setChecked(true);
        dlg.Word_Search->setText("abc");
        press(dlg, Qt::Key_F3);
        open_ = dlg.isVisible();
        rows = dlg.model().rowCount();
        dlg.Word_Search->setText("13");
        // The same numeric column and operator with "13" now works: codes below 13 in ID_CAMARA
        // order give 12, 7, 8.
        press(dlg, Qt::Key_F3);  // the next search works again
        EXPECT_EQ(column(0), QStringList({"12", "7", "8"}));
        press(dlg, Qt::Key_Escape);
    });
    forms::setExceptionHook(previous);
    EXPECT_TRUE(open_);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(reported, QStringList{"ORA-01722: invalid number"});
}

TEST_F(PesquisaGlobal5, DatesComeBackAsDates)
{
    db.runScript("INSERT INTO KRELO_PCP.PALLET (ID_PALLET, DATA_ABERTURA) VALUES (9, TO_DATE('05/03/2024','DD/MM/YYYY'))");
    const db::Value v = open([&] { press(dlg, Qt::Key_Return); }, pgSingle, {},
                             "SELECT DATA_ABERTURA, ID_PALLET FROM KRELO_PCP.PALLET");
    EXPECT_EQ(v.kind(), db::Value::Kind::DateTime);
    // The date keeps its DateTime kind, and its text is day/month/year.
    EXPECT_EQ(v.asText(), "05/03/2024");
}

}  // namespace
