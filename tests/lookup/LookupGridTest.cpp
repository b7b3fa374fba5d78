// The lookup grids as a plant user drives them, over more rows than one
// screen: every row reachable with the keys whatever column is hidden,
// Ctrl+End and the scroll bar going to the last record, columns as wide as
// what they hold on one line, numbers in the user's format, the 41-pixel
// tick column, no lock left on the database once closed. Each dialog is
// also saved as a picture to look at.
#include "LookupTestSupport.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "forms/DbGrid.h"
#include "forms/ExceptionHook.h"
#include "forms/Screenshot.h"
#include "forms/ScriptedMessages.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using namespace est30::lookup_test;

namespace {

// Cold rooms whose descriptions differ only at their end, as the plant's do.
class ManyRooms : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    void fill(int rows)
    {
        fillRaw(db.path(), QStringLiteral(
                               "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                               "INSERT INTO KRELO_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) "
                               "SELECT I, 1000 + I, 'Câmara de Congelados Norte - Túnel de Resfriamento Rápido ' || I, I % 7 "
                               "FROM N")
                               .arg(rows)
                               .toUtf8()
                               .constData());
    }
    static QString shot(const char* name) { return QStringLiteral(EST30_BINARY_DIR "/screenshots/") + QLatin1String(name); }

    est30::testing::TestDatabase db;
    forms::ScriptedMessages messages;
};

const QString kRowidInner = QString::fromUtf8(
    "SELECT ID_CAMARA \"ROWID\", CODIGO_CAMARA \"Código\", DESCRICAO \"Descrição\", NUMERO_CAMARA \"Número Câmara\" "
    "FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");
const QString kPlainInner = QString::fromUtf8(
    "SELECT CODIGO_CAMARA \"Código\", DESCRICAO \"Descrição\" FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");

// Presses a key in the grid and lets it fetch what it now shows.
void key(QWidget* grid, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(grid, k, mods);
    QCoreApplication::processEvents();
}

// Page Down until the current row stops moving; returns it.
int pageDownToTheEnd(forms::DbGrid* grid)
{
    int row = -1;
    for (int still = 0, guard = 0; still < 3 && guard < 500; ++guard) {
        key(grid, Qt::Key_PageDown);
        const int now = grid->currentIndex().row();
        still = now == row ? still + 1 : 0;
        row = now;
    }
    return row;
}

// Drags the vertical scroll bar's thumb to the bottom of its groove.
void dragThumbToTheBottom(QScrollBar* bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
    const QPoint bottom(thumb.center().x(), groove.bottom() + thumb.height());
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    for (int y = thumb.center().y(); y < bottom.y(); y += 10)
        QTest::mouseMove(bar, QPoint(thumb.center().x(), y));
    QTest::mouseMove(bar, bottom);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bottom);
    QCoreApplication::processEvents();
}

// The rows a grid shows from the top of its viewport to the bottom.
std::pair<int, int> rowsOnScreen(QTableView* grid)
{
    return {grid->rowAt(0), grid->rowAt(grid->viewport()->height() - 2)};
}

TEST_F(ManyRooms, AHiddenFirstColumnStillLetsTheKeysReachEveryRow)
{
    fill(700);
    // The single pick with a ROWID first column, and the multi pick in single
    // mode (its tick column hidden).
    {
        TF_PesquisaGlobal5 dlg;
        QAbstractItemModelTester checker(&dlg.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        int last = -1;
        const db::Value v = whileOpen(
            dlg,
            [&] {
                EXPECT_TRUE(dlg.grid()->isColumnHidden(0));
                ASSERT_EQ(dlg.focusWidget(), dlg.grid());
                forms::saveScreenshot(&dlg, shot("lookup_single_pick_long_descriptions.png"));
                last = pageDownToTheEnd(dlg.grid());
                key(dlg.grid(), Qt::Key_Return);
            },
            [&] { return dlg.Open(kRowidInner, 2, 3, 3, pgSingle, {}); });
        EXPECT_EQ(last, 699);
        EXPECT_EQ(v.asInt64(), 1700);
    }
    {
        TF_PesquisaGlobal5Report dlg;
        QAbstractItemModelTester checker(&dlg.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        dlg.Word_Search->clear();
        dlg.parametrosPesquisa.Sql = kPlainInner;
        int last = -1;
        const auto list = whileOpen(
            dlg,
            [&] {
                QCoreApplication::processEvents();  // the search that runs on show
                EXPECT_TRUE(dlg.grid()->isColumnHidden(0));
                forms::saveScreenshot(&dlg, shot("lookup_multi_pick_single_mode.png"));
                const QRect first = dlg.grid()->visualRect(dlg.model().index(0, 1));
                QTest::mouseClick(dlg.grid()->viewport(), Qt::LeftButton, {}, first.center());
                last = pageDownToTheEnd(dlg.grid());
                key(dlg.grid(), Qt::Key_Up);
                key(dlg.grid(), Qt::Key_Return);
            },
            [&] { return dlg.Open(); });
        EXPECT_EQ(last, 699);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->value(0), "1699");
    }
}

TEST_F(ManyRooms, CtrlEndAndTheScrollBarGoToTheLastRecordKeepingFewRows)
{
    fill(5000);
    TF_PesquisaGlobal5 dlg;
    const db::Value v = whileOpen(
        dlg,
        [&] {
            forms::DbGrid* grid = dlg.grid();
            EXPECT_LT(dlg.model().rowCount(), 5000) << "the grid read every row before it showed";
            key(grid, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(grid->currentIndex().row(), 4999);
            EXPECT_EQ(dlg.model().rowCount(), 5000);
            EXPECT_EQ(rowsOnScreen(grid).second, 4999);
            // Memory stays flat: the rows passed on the way were let go.
            EXPECT_LE(dlg.model().cache().heldBlocks(), 16);
            key(grid, Qt::Key_Home, Qt::ControlModifier);
            EXPECT_EQ(grid->currentIndex().row(), 0);
            key(grid, Qt::Key_End, Qt::ControlModifier);
            key(grid, Qt::Key_Return);
        },
        [&] { return dlg.Open(kPlainInner, 1, 2, 3, pgSingle, {}); });
    EXPECT_EQ(v.asInt64(), 6000);

    // A fresh open: the scroll bar's thumb dragged to the bottom.
    int lastShown = -1;
    int rows = 0;
    whileOpen(
        dlg,
        [&] {
            forms::DbGrid* grid = dlg.grid();
            dragThumbToTheBottom(grid->verticalScrollBar());
            rows = dlg.model().rowCount();
            lastShown = rowsOnScreen(grid).second;
            key(grid, Qt::Key_Escape);
        },
        [&] { return dlg.Open(kPlainInner, 1, 2, 3, pgSingle, {}); });
    EXPECT_EQ(rows, 5000);
    EXPECT_EQ(lastShown, 4999);
}

TEST_F(ManyRooms, ColumnsAreAsWideAsTheirTitleAndFirstScreenOnOneLine)
{
    fill(300);
    TF_PesquisaGlobal5 dlg;
    whileOpen(
        dlg,
        [&] {
            forms::DbGrid* grid = dlg.grid();
            EXPECT_FALSE(grid->wordWrap());
            const QFontMetrics cells(grid->font());
            QFont boldFont = grid->horizontalHeader()->font();
            const QFontMetrics titles(boldFont);
            const auto [top, bottom] = rowsOnScreen(grid);
            ASSERT_GE(top, 0);
            for (int c = 1; c < dlg.model().columnCount(); ++c) {
                const QString title = dlg.model().headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(grid->columnWidth(c), titles.horizontalAdvance(title) + 4) << "title clipped: " << title.toStdString();
                for (int r = top; r <= bottom; ++r) {
                    const QString text = dlg.model().data(dlg.model().index(r, c)).toString();
                    EXPECT_GE(grid->columnWidth(c), cells.horizontalAdvance(text) + 4) << "cut: " << text.toStdString();
                }
            }
            // The row still fits one line and the grid scrolls sideways.
            QCoreApplication::processEvents();
            EXPECT_LT(grid->rowHeight(0), 2 * cells.height());
            EXPECT_EQ(grid->rowHeight(0), grid->verticalHeader()->defaultSectionSize());
            EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
            forms::saveScreenshot(&dlg, shot("lookup_columns_fit.png"));
            key(grid, Qt::Key_Escape);
        },
        [&] { return dlg.Open(kRowidInner, 2, 3, 3, pgWordSearch, {}); });
}

// The description column of a lookup is as wide as its texts on screen.
void expectDescriptionsWhole(LookupDialog& dlg, int column)
{
    forms::DbGrid* grid = dlg.grid();
    const QFontMetrics cells(grid->font());
    const auto [top, bottom] = rowsOnScreen(grid);
    for (int r = std::max(0, top); r <= bottom; ++r) {
        const QString text = dlg.model().data(dlg.model().index(r, column)).toString();
        EXPECT_GE(grid->columnWidth(column), cells.horizontalAdvance(text) + 4) << dlg.objectName().toStdString();
    }
}

TEST_F(ManyRooms, TheOlderLookupsUseTheSameGrid)
{
    fill(300);
    TF_PesquisaGlobal2 second;
    whileOpen(
        second,
        [&] {
            expectDescriptionsWhole(second, 1);
            forms::saveScreenshot(&second, shot("lookup_pesquisa_global2.png"));
            key(second.grid(), Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(second.grid()->currentIndex().row(), 299);
            key(second.grid(), Qt::Key_Escape);
        },
        [&] { return second.Open(kPlainInner, 1, 2, 3, pgWordSearch); });

    TF_PesquisaGlobal first;
    first.statement().setSQL({kPlainInner});
    first.WordSearch = false;
    whileOpen(
        first,
        [&] {
            expectDescriptionsWhole(first, 1);
            forms::saveScreenshot(&first, shot("lookup_pesquisa_global.png"));
            key(first.grid(), Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(first.grid()->currentIndex().row(), 299);
            key(first.grid(), Qt::Key_Escape);
        },
        [&] { return first.Open(); });
}

// Tab and Shift+Tab leave the grid as they leave any control: a keyboard
// user gets back to the search box without the mouse.
TEST_F(ManyRooms, TabLeavesTheGridBothWays)
{
    fill(3);
    TF_PesquisaGlobal5 single;
    TF_PesquisaGlobal5Report report;
    report.Word_Search->clear();
    const auto walk = [](LookupDialog& dlg, QWidget* searchBox) {
        QWidget* grid = dlg.grid();
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            const Qt::Key key = mods ? Qt::Key_Backtab : Qt::Key_Tab;
            grid->setFocus();
            QStringList walked;
            for (int i = 0; i < 8 && (walked.isEmpty() || dlg.focusWidget() != grid); ++i) {
                QTest::keyClick(dlg.focusWidget(), key, mods);
                walked << dlg.focusWidget()->objectName();
            }
            EXPECT_NE(walked.value(0), grid->objectName()) << dlg.objectName().toStdString() << " " << key;
            EXPECT_TRUE(walked.contains(searchBox->objectName()))
                << dlg.objectName().toStdString() << " " << key << ": " << walked.join(" ").toStdString();
        }
    };
    whileOpen(
        single, [&] { walk(single, single.Word_Search); single.reject(); },
        [&] { return single.Open(kPlainInner, 1, 2, 3, pgWordSearch, {}); });
    report.parametrosPesquisa.Sql = kPlainInner;
    whileOpen(
        report, [&] { walk(report, report.Word_Search); report.reject(); }, [&] { return report.Open(); });
}

TEST_F(ManyRooms, NumbersInCellsAndInTheReturnedListFollowTheRegionalFormat)
{
    fill(4);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TF_PesquisaGlobal5Report dlg;
    dlg.Word_Search->clear();
    dlg.parametrosPesquisa.Sql = QStringLiteral(
        "SELECT 0 SEL, CODIGO_CAMARA CODIGO, NUMERO_CAMARA + 0.25 FATOR FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dlg.parametrosPesquisa.ResultField = 2;
    QString cell;
    const auto list = whileOpen(
        dlg,
        [&] {
            QCoreApplication::processEvents();
            cell = dlg.model().data(dlg.model().index(0, 2)).toString();
            QTest::mouseClick(dlg.b_SelecionarTodos, Qt::LeftButton);
            QTest::mouseClick(dlg.B_OK, Qt::LeftButton);
        },
        [&] { return dlg.Open(); });
    QLocale::setDefault(previous);
    EXPECT_EQ(cell, "1,25");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList({"1,25", "2,25", "3,25", "4,25"}));
}

TEST_F(ManyRooms, TheTickColumnIs41PixelsInBothWidthModes)
{
    fill(40);
    const struct {
        const char* name;
        const char* sql;
        forms::DbGrid::ColumnWidths widths;
        const char* shotFile;
    } cases[] = {
        {"two data columns share the width", "SELECT 0 SEL, CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA",
         forms::DbGrid::ColumnWidths::Share, "lookup_multi_pick_multiple_mode.png"},
        {"four data columns fit their contents",
         "SELECT 0 SEL, CODIGO_CAMARA CODIGO, DESCRICAO, NUMERO_CAMARA NUMERO, ID_CAMARA ID FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA",
         forms::DbGrid::ColumnWidths::Fit, "lookup_multi_pick_multiple_mode_fit.png"},
    };
    for (const auto& c : cases) {
        TF_PesquisaGlobal5Report dlg;
        QAbstractItemModelTester checker(&dlg.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        dlg.Word_Search->clear();
        dlg.parametrosPesquisa.Sql = QString::fromUtf8(c.sql);
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
        whileOpen(
            dlg,
            [&] {
                QCoreApplication::processEvents();
                forms::DbGrid* grid = dlg.grid();
                EXPECT_FALSE(grid->isColumnHidden(0)) << c.name;
                EXPECT_EQ(grid->columnWidth(0), 41) << c.name;
                EXPECT_EQ(grid->columnWidths(), c.widths) << c.name;
                QCoreApplication::processEvents();
                if (c.widths == forms::DbGrid::ColumnWidths::Share) {
                    // The columns fill the width, the description with the larger part.
                    const int shared = grid->columnWidth(1) + grid->columnWidth(2);
                    EXPECT_NEAR(41 + shared, grid->viewport()->width(), 2) << c.name;
                    EXPECT_GT(grid->columnWidth(2), 2 * grid->columnWidth(1)) << c.name;
                    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << c.name;
                } else {
                    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0) << c.name;
                }
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(dlg.model().index(1, 0)).center());
                forms::saveScreenshot(&dlg, shot(c.shotFile));
                key(grid, Qt::Key_Escape);
            },
            [&] { return dlg.Open(); });
    }
}

}  // namespace

namespace {

// Another station writes the plant's database: empty when it could.
QString writeFromAnotherSession(const QString& path)
{
    db::ConnectOptions other;
    other.user = QStringLiteral("TESTE");
    other.busyTimeoutMs = 0;
    try {
        auto station = db::Session::defaultSession().openConnection("sqlite:" + path, other);
        station->execute({QStringLiteral("UPDATE KRELO_MAT.CAMARA SET NUMERO_CAMARA = NUMERO_CAMARA WHERE ID_CAMARA = 1"), {}});
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

// The shared dialogs live until the module goes. Closed (cancelled or
// confirmed) over a result read only in part, none keeps the database's
// read lock that would make every other session's write fail as busy.
TEST_F(ManyRooms, AClosedLookupKeepsNoLockOnTheDatabase)
{
    fill(3000);
    TF_PesquisaGlobal first;
    TF_PesquisaGlobal2 second;
    TF_PesquisaGlobal5 fifth;
    TF_PesquisaGlobal5Report report;
    const struct {
        const char* name;
        QWidget* dialog;
        std::function<void()> open;
    } cases[] = {
        {"TF_PesquisaGlobal", &first,
         [&] {
             first.statement().setSQL({kPlainInner});
             first.WordSearch = false;
             first.Open();
         }},
        {"TF_PesquisaGlobal2", &second, [&] { second.Open(kPlainInner, 1, 2, 3, pgWordSearch); }},
        {"TF_PesquisaGlobal5", &fifth, [&] { fifth.Open(kRowidInner, 1, 2, 3, pgWordSearch, {}); }},
        {"TF_PesquisaGlobal5Report", &report,
         [&] {
             report.parametrosPesquisa.Sql = kPlainInner;
             report.parametrosPesquisa.utilizaMultiplasSelecao = true;
             report.Open();
         }},
    };
    for (const auto& c : cases)
        for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Return}) {
            auto* grid = c.dialog->findChild<forms::DbGrid*>();
            ASSERT_NE(grid, nullptr) << c.name;
            whileOpen(
                *c.dialog,
                [&] {
                    grid->setFocus();
                    key(grid, Qt::Key_PageDown);
                    key(grid, close);
                },
                c.open);
            EXPECT_EQ(writeFromAnotherSession(db.path()), QString()) << c.name << (close == Qt::Key_Escape ? " cancelled" : " confirmed");
        }
}

}  // namespace

namespace {

// Another station deletes rows while the look-up is open. The grid counted
// 5,000; paging back to rows it had let go runs the statement again, which
// now ends at 2,000. The rows past that end are gone: the grid lets them
// go too, with no failure, and never hands out a row that is no more. They
// went to the exception window as "row past the end of the result", and
// Enter on the last row returned a deleted cold room's code.
TEST_F(ManyRooms, RowsDeletedOnTheServerMeanwhileLeaveTheGrid)
{
    fill(5000);
    TF_PesquisaGlobal5 dlg;
    QStringList hooked;
    const forms::ExceptionHook previous =
        forms::setExceptionHook([&](std::exception_ptr e) { hooked << forms::exceptionText(e); });
    int rowsAfter = -1;
    int lastRow = -1;
    const db::Value v = whileOpen(
        dlg,
        [&] {
            forms::DbGrid* grid = dlg.grid();
            key(grid, Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(grid->currentIndex().row(), 4999);
            fillRaw(db.path(), "DELETE FROM KRELO_MAT__CAMARA WHERE ID_CAMARA > 2000");
            key(grid, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 150 && grid->currentIndex().row() < 2500; ++i)
                key(grid, Qt::Key_PageDown);
            QCoreApplication::processEvents();
            key(grid, Qt::Key_End, Qt::ControlModifier);
            rowsAfter = dlg.model().rowCount();
            lastRow = grid->currentIndex().row();
            key(grid, Qt::Key_Return);
        },
        [&] { return dlg.Open(kPlainInner, 1, 2, 3, pgSingle, {}); });
    forms::setExceptionHook(previous);
    EXPECT_TRUE(hooked.isEmpty()) << hooked.join('\n').toStdString();
    EXPECT_EQ(rowsAfter, 2000);
    EXPECT_EQ(lastRow, 1999);
    EXPECT_EQ(v.asInt64(), 3000);  // the last cold room that is left
}

}  // namespace
