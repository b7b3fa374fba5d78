/*
 * Drives the report preview window through its fixture and checks what a user sees and does: the
 * page box, the zoom list, the paging buttons, the context menu, keys, printing and failures. Most
 * tests use the Preview fixture, which supplies a shown window, a counted report and helpers such
 * as page(), box(), viewer(), vbar() and focused(). A few tests build their own application,
 * report and window when they need control before the window is constructed or shown. BeepCounter
 * and CaughtErrors swap in a recording callback for their lifetime. That lets a test count refused
 * keys and read the errors the window reports, with no real beep or dialog.
 */
#include "PreviewFixture.h"

#include "FileSizeLimit.h"
#include "controls/SystemBeep.h"
#include "forms/ExceptionHook.h"
#include "forms/Screenshot.h"
#include "forms/ToolGlyphs.h"
#include "forms/TF_Print_Form5.h"
#include "forms/preview/PreviewWindow.h"
#include "forms/preview/ReportObject.h"
#include "reporting/ReportRun.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

using namespace est30;
using namespace est30::forms;
using namespace est30::testing;
using reporting::ReportViewer;

namespace {

// Counts system beeps while alive, so a test can tell exactly how many keys the window refused.
class BeepCounter {
public:
    // setSystemBeep returns the callback it replaces; keeping it lets the destructor restore it,
    // so nested counters unwind in reverse order.
    BeepCounter() { previous_ = controls::setSystemBeep([this] { ++count; }); }
    ~BeepCounter() { controls::setSystemBeep(previous_); }
    int count = 0;

private:
    // Restored on destruction; the counter must not outlive the test that created it.
    std::function<void()> previous_;
};

// Keeps what reaches the exception hook while alive.
class CaughtErrors {
public:
    CaughtErrors()
    {
        // Each exception is stored as text, in arrival order, so tests can check both how many
        // failures were reported and their wording.
        previous_ = setExceptionHook([this](std::exception_ptr e) { texts << exceptionText(e); });
    }
    ~CaughtErrors() { setExceptionHook(previous_); }
    QStringList texts;

private:
    ExceptionHook previous_;
};

using Preview = PreviewFixture;

// A freshly opened window must have run the report exactly once, sit on page 1 at page width, and
// show the viewer's own status text.
TEST_F(Preview, OpensOnTheFirstPageAtPageWidthAndRunsTheReportOnce)
{
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Visualização"));
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(focused(), window.NumEdit1);
    EXPECT_TRUE(window.executed());
    EXPECT_EQ(report.runs, 1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(box(), 1);
    EXPECT_EQ(viewer().zoomSetting(), ReportViewer::ZoomSetting::PageWidth);
    EXPECT_EQ(window.AdrockComboBox1->currentText(), QString::fromUtf8("Largura da Página"));
    EXPECT_FALSE(window.L_Status->text().isEmpty());
    EXPECT_EQ(window.L_Status->text(), viewer().status());

    // Leaving and entering the page box by every way there is runs nothing again.
    for (int round = 0; round < 3; ++round) {
        // Ctrl+Z moves focus from the page box to the zoom list; Ctrl+G brings it back. Both
        // paths, plus Tab out and a click back in, must leave report.runs at 1.
        QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(focused(), window.AdrockComboBox1);
        QTest::keyClick(window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(focused(), window.NumEdit1);
        QTest::keyClick(window.NumEdit1, Qt::Key_Tab);
        QTest::mouseClick(window.NumEdit1, Qt::LeftButton);
        ASSERT_EQ(focused(), window.NumEdit1);
    }
    EXPECT_EQ(report.runs, 1);
    EXPECT_EQ(page(), 1);

    // Once the pages are all produced the status line follows the viewer.
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(viewer().isComplete());
    EXPECT_EQ(window.L_Status->text(), viewer().status());
    EXPECT_NE(window.L_Status->text().indexOf(QString::number(page())), -1);
}

// Checks layout only, never pixel positions. Each widget's origin is mapped into window
// coordinates so widgets with different parents can be compared.
TEST_F(Preview, ToolBarAndPagingGroupInTheirOrder)
{
    auto x = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).x(); };
    const std::vector<QWidget*> toolBar = {window.B_Sair, window.B_Imprime, window.ToolButton7, window.Panel2,
                                           window.Panel3};
    // Each widget must start strictly right of the one before it, so a swapped pair fails and
    // names the later widget.
    for (size_t i = 1; i < toolBar.size(); ++i)
        EXPECT_LT(x(toolBar[i - 1]), x(toolBar[i])) << toolBar[i]->objectName().toStdString();
    const std::vector<QWidget*> paging = {window.SpeedButton3, window.SpeedButton4, window.NumEdit1,
                                          window.SpeedButton5, window.SpeedButton6};
    for (size_t i = 1; i < paging.size(); ++i)
        EXPECT_LT(x(paging[i - 1]), x(paging[i])) << paging[i]->objectName().toStdString();
    // The toolbar, the viewer and Panel1 are stacked top to bottom without overlapping.
    EXPECT_LT(window.ToolBar1->geometry().bottom(), window.ppViewer1->geometry().top());
    EXPECT_LT(window.ppViewer1->geometry().bottom(), window.Panel1->geometry().top());
    // Nine items: Page Width first, then the eight that ZoomChoicesApply steps through with Down.
    EXPECT_EQ(window.AdrockComboBox1->count(), 9);
}

// QIcon has no content equality, so each icon is rendered to a 24×24 image and the images are
// compared pixel by pixel.
TEST_F(Preview, ThePrintButtonShowsAPrinterAndTheGlyphsAreTheFamilys)
{
    auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(24, 24)).toImage(); };
    EXPECT_EQ(picture(window.B_Imprime->icon()), picture(toolGlyph(Glyph::Imprime)));
    EXPECT_EQ(picture(window.B_Sair->icon()), picture(toolGlyph(Glyph::Sair)));
    // Ensures the print button's icon is not the style's generic file icon.
    EXPECT_NE(picture(window.B_Imprime->icon()), picture(window.style()->standardIcon(QStyle::SP_FileIcon)));
    EXPECT_EQ(window.B_Imprime->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// Lists the popup menu in order. A separator is written as an entry with empty text and no
// shortcut.
TEST_F(Preview, ContextMenuItemsAndTheirShortcuts)
{
    struct Item {
        const char* name;
        const char* text;
        QKeySequence key;
    };
    const std::vector<Item> items = {
        {"Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"N1", "", QKeySequence()},
        {"Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"N3", "", QKeySequence()},
        {"Sair1", "Sair", QKeySequence(Qt::Key_Escape)},
    };
    const QList<QAction*> shown = window.PopupMenu1->actions();
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* a = shown[static_cast<qsizetype>(i)];
        SCOPED_TRACE(items[i].name);
        // Finding the action by object name proves the menu shows the window's own named action,
        // not a copy.
        EXPECT_EQ(a, window.findChild<QAction*>(QString::fromLatin1(items[i].name)));
        EXPECT_EQ(a->text(), QString::fromUtf8(items[i].text));
        EXPECT_EQ(a->shortcut(), items[i].key);
        // Every real item must carry a shortcut, because an empty key is what marks a separator
        // here.
        EXPECT_EQ(a->isSeparator(), items[i].key.isEmpty());
    }
}

// Each case starts on a page with the vertical bar at the top, the bottom or
// the middle, at 150% so that both bars have room to move.
struct KeyCase {
    // Printed through SCOPED_TRACE, so a failure names the case.
    const char* name;
    int startPage;
    enum Start { Top, Middle, Bottom } start;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Resolved once the viewer is complete, by comparing with pagesProduced().
    int expectedPage;  // 0: the last page
    // The expected bar value is computed from the bar after the key, because the maximum depends
    // on the page now shown and on the zoom.
    std::function<int(const QScrollBar&)> expectedBar;
};

TEST_F(Preview, PageBoxKeysPageAndScroll)
{
    // At 150% both bars can move. The vertical range must exceed ten steps: with a step of 20 the
    // maximum must be above 200, or the ten-step Page Up/Down cases would hit an end.
    viewer().setZoomPercentage(150);
    ASSERT_GT(vbar().maximum(), 10 * vbar().singleStep()) << "the page must be taller than ten steps";
    ASSERT_GT(hbar().maximum(), 0);
    const int step = vbar().singleStep();
    auto top = [](const QScrollBar&) { return 0; };
    auto bottom = [](const QScrollBar& b) { return b.maximum(); };
    auto middle = [](const QScrollBar& b) { return b.maximum() / 2; };
    auto middlePlus = [=](int n) { return [=](const QScrollBar& b) { return b.maximum() / 2 + n; }; };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const std::vector<KeyCase> cases = {
        {"Page Down at the bottom of page 2 shows page 3 from its top", 2, KeyCase::Bottom, Qt::Key_PageDown, none,
         3, top},
        {"Page Down in the middle scrolls ten steps", 2, KeyCase::Middle, Qt::Key_PageDown, none, 2,
         [=](const QScrollBar& b) { return std::min(b.maximum(), b.maximum() / 2 + 10 * step); }},
        {"Page Up at the top of page 3 shows page 2 from its bottom", 3, KeyCase::Top, Qt::Key_PageUp, none, 2,
         bottom},
        {"Page Up at the bottom scrolls ten steps", 3, KeyCase::Bottom, Qt::Key_PageUp, none, 3,
         [=](const QScrollBar& b) { return b.maximum() - 10 * step; }},
        {"Page Up at the top of page 1 stays at its top", 1, KeyCase::Top, Qt::Key_PageUp, none, 1, bottom},
        {"Down scrolls one step", 2, KeyCase::Middle, Qt::Key_Down, none, 2, middlePlus(step)},
        {"Up scrolls one step", 2, KeyCase::Middle, Qt::Key_Up, none, 2, middlePlus(-step)},
        {"Ctrl+End shows the last page", 1, KeyCase::Middle, Qt::Key_End, ctrl, 0, middle},
        {"End scrolls to the bottom of the page", 2, KeyCase::Top, Qt::Key_End, none, 2, bottom},
        {"Ctrl+Shift+End scrolls like End", 2, KeyCase::Top, Qt::Key_End, ctrl | Qt::ShiftModifier, 2, bottom},
        {"Ctrl+Home shows the first page", 3, KeyCase::Middle, Qt::Key_Home, ctrl, 1, middle},
        {"Home scrolls to the top of the page", 3, KeyCase::Bottom, Qt::Key_Home, none, 3, top},
        {"a digit neither pages nor scrolls", 2, KeyCase::Middle, Qt::Key_7, none, 2, middle},
    };
    // Each case resets the focus, page and bar, so the cases do not depend on one another.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.NumEdit1->setFocus();
        viewer().gotoPage(c.startPage);
        ASSERT_EQ(page(), c.startPage);
        // Top starts at 0, Bottom at the maximum, Middle at half the maximum.
        vbar().setValue(c.start == KeyCase::Top ? 0 : c.start == KeyCase::Bottom ? vbar().maximum()
                                                                                  : vbar().maximum() / 2);
        // key is stored as int so the table can hold plain Qt key values; keyClick needs a
        // Qt::Key.
        QTest::keyClick(window.NumEdit1, static_cast<Qt::Key>(c.key), c.modifiers);
        if (c.expectedPage == 0) {
            EXPECT_TRUE(viewer().isComplete());
            EXPECT_EQ(page(), viewer().pagesProduced());
        } else {
            EXPECT_EQ(page(), c.expectedPage);
        }
        // A digit goes into the box as text and does not navigate, so the box reads 7 while the
        // page is unchanged.
        if (c.key == Qt::Key_7) {
            EXPECT_EQ(box(), 7) << "the digit is typed into the box";
        } else {
            EXPECT_EQ(box(), page()) << "the page box follows the viewer";
        }
        // For "Page Down at the bottom of page 2", top() expects 0 on page 3, the page just shown.
        EXPECT_EQ(vbar().value(), c.expectedBar(vbar()));
    }

    // The horizontal bar moves by one step either way.
    hbar().setValue(hbar().maximum() / 2);
    const int h = hbar().value();
    QTest::keyClick(window.NumEdit1, Qt::Key_Right);
    EXPECT_EQ(hbar().value(), h + hbar().singleStep());
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(hbar().value(), h - hbar().singleStep());
    // Scrolling and paging through pages already produced never reruns the report.
    EXPECT_EQ(report.runs, 1);
}

// Plain End and Home scroll the viewer, yet the box must still move its caret: from position 1 in
// "123", End reaches 3 and Home reaches 0.
TEST_F(Preview, PageKeysStillMoveTheCaretInTheBox)
{
    window.NumEdit1->SetValue(123);
    window.NumEdit1->setCursorPosition(1);
    QTest::keyClick(window.NumEdit1, Qt::Key_End);
    EXPECT_EQ(window.NumEdit1->cursorPosition(), 3);
    QTest::keyClick(window.NumEdit1, Qt::Key_Home);
    EXPECT_EQ(window.NumEdit1->cursorPosition(), 0);
}

// Typing alone does not navigate; only Enter does. The box itself refuses the Enter, which is the
// one beep counted.
TEST_F(Preview, TypedPageAndEnterShowsThatPageAndTheBoxRefusesTheEnter)
{
    BeepCounter beeps;
    QTest::keyClicks(window.NumEdit1, "3");
    EXPECT_EQ(page(), 1) << "typing alone goes nowhere";
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(box(), 3);
    EXPECT_EQ(beeps.count, 1);
    // The box keeps the typed text after the jump.
    EXPECT_EQ(window.NumEdit1->text(), "3");

    // A page past the end goes where the viewer puts it, and the box follows.
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, "999");
    // Keypad Enter carries KeypadModifier. A page past the end makes the viewer produce every page
    // and stop on the last one.
    QTest::keyClick(window.NumEdit1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(viewer().isComplete());
    EXPECT_EQ(page(), viewer().pagesProduced());
    EXPECT_EQ(box(), page());
}

// For input that leaves the viewer where it is, the box must go back to the shown page number,
// fully selected.
TEST_F(Preview, APageTheViewerDoesNotGoToLeavesTheBoxOnThePageShown)
{
    struct Case {
        const char* name;
        // Reached with Ctrl+End, because the last page is known only once every page exists.
        int startPage;  // 0: the last page
        const char* typed;
    };
    // The viewer stays where it is for these; the box must not keep saying otherwise.
    const Case cases[] = {
        {"page 0 on the first page", 1, "0"},
        {"a lone minus on the first page", 1, "-"},
        {"the page already shown", 3, "3"},
        {"past the end on the last page", 0, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.NumEdit1->setFocus();
        // startPage 0 uses Ctrl+End so the viewer is complete and really on its last page.
        if (c.startPage == 0)
            QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        else
            viewer().gotoPage(c.startPage);
        const int shown = page();
        window.NumEdit1->selectAll();
        QTest::keyClicks(window.NumEdit1, c.typed);
        QTest::keyClick(window.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(page(), shown);
        EXPECT_EQ(window.NumEdit1->text(), QString::number(shown));
        // Selected, so the next page typed replaces it.
        EXPECT_EQ(window.NumEdit1->selectedText(), window.NumEdit1->text());
    }
    // Leaving the box puts it back on the page shown as well.
    viewer().gotoPage(2);
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, "0");
    QTest::keyClick(window.NumEdit1, Qt::Key_Tab);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(box(), 1);
    viewer().gotoPage(1);
    window.NumEdit1->setFocus();
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, "0");
    QTest::keyClick(window.NumEdit1, Qt::Key_Tab);
    EXPECT_EQ(box(), 1);
    // No navigation, reset or commit in this test reruns the report.
    EXPECT_EQ(report.runs, 1);
}

// Sequence from page 1: Next to 2, Next to 3, Previous to 2, Last to the end, First to 1, then
// Previous on page 1 stays at 1.
TEST_F(Preview, PageButtonsPageAndTheBoxFollows)
{
    struct Step {
        QToolButton* button;
        int page;  // 0: the last page
    };
    const std::vector<Step> steps = {{window.SpeedButton5, 2}, {window.SpeedButton5, 3}, {window.SpeedButton4, 2},
                                     {window.SpeedButton6, 0}, {window.SpeedButton3, 1}, {window.SpeedButton4, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button->objectName().toStdString());
        QTest::mouseClick(s.button, Qt::LeftButton);
        // A step with page 0 expects the last page, which exists once Last has produced every
        // page.
        EXPECT_EQ(page(), s.page == 0 ? viewer().pagesProduced() : s.page);
        EXPECT_EQ(box(), page());
        // The buttons must not steal focus, so the page box keeps taking keys after a click.
        EXPECT_EQ(focused(), window.NumEdit1) << "the buttons take no focus";
    }
}

// The list starts on Page Width. Each round opens it with Ctrl+Z and presses Down once, so the
// cases follow the list order and each choice sends focus back to the page box.
TEST_F(Preview, ZoomChoicesApplyAndGiveTheFocusBackToThePageBox)
{
    struct Case {
        const char* item;
        ReportViewer::ZoomSetting setting;
        // Ignored for WholePage.
        int percent;  // for Percentage
    };
    using Z = ReportViewer::ZoomSetting;
    const std::vector<Case> cases = {
        {"Página Inteira", Z::WholePage, 0}, {"Tamanho Normal", Z::Percentage, 100},
        {"10%", Z::Percentage, 10},          {"25%", Z::Percentage, 25},
        {"50%", Z::Percentage, 50},          {"75%", Z::Percentage, 75},
        {"100%", Z::Percentage, 100},        {"150%", Z::Percentage, 150},
    };
    // Holds the scale of "Tamanho Normal" (the second case) so "100%" (the seventh case) can be
    // checked against it.
    double normalScale = 0;
    // Down in the list chooses the next item, as the user would.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(focused(), window.AdrockComboBox1);
        QTest::keyClick(window.AdrockComboBox1, Qt::Key_Down);
        EXPECT_EQ(window.AdrockComboBox1->currentText(), QString::fromUtf8(c.item));
        EXPECT_EQ(viewer().zoomSetting(), c.setting);
        if (c.setting == Z::Percentage) {
            EXPECT_EQ(viewer().zoomPercentage(), c.percent);
        }
        EXPECT_EQ(focused(), window.NumEdit1);
        if (QString::fromUtf8(c.item) == "Tamanho Normal")
            normalScale = viewer().scale();
        if (QString::fromUtf8(c.item) == "100%") {
            EXPECT_DOUBLE_EQ(viewer().scale(), normalScale) << "\"Tamanho Normal\" and \"100%\" are one zoom";
        }
    }
    // Whole page fits the viewer; page width fills its width.
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    // Home returns to the first item, Page Width. A horizontal maximum of 0 means the page fills
    // the viewer's width with nothing to scroll.
    QTest::keyClick(window.AdrockComboBox1, Qt::Key_Home);
    EXPECT_EQ(viewer().zoomSetting(), Z::PageWidth);
    EXPECT_EQ(viewer().horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(focused(), window.NumEdit1);
    EXPECT_EQ(report.runs, 1);
}

// Clicking the list takes focus from the box, which commits the typed page 2. Opening the list
// leaves the zoom unchanged.
TEST_F(Preview, ClickingTheZoomListGoesToThePageTypedInTheBox)
{
    QTest::keyClicks(window.NumEdit1, "2");
    QTest::mouseClick(window.AdrockComboBox1, Qt::LeftButton);
    // Closes the list the click opened, so no item is chosen.
    window.AdrockComboBox1->hidePopup();
    EXPECT_EQ(focused(), window.AdrockComboBox1);
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(viewer().zoomSetting(), ReportViewer::ZoomSetting::PageWidth) << "opening the list chooses nothing";
}

// 1e10 exceeds the largest int (2147483647). Committing it must report one error that quotes the
// number, and leave the viewer on page 1.
TEST_F(Preview, APageNumberTooLargeForAnIntegerIsAConversionError)
{
    CaughtErrors errors;
    window.NumEdit1->SetValue(1e10L);
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_NE(errors.texts[0].indexOf("10000000000"), -1) << errors.texts[0].toStdString();
    EXPECT_EQ(page(), 1);
}

// Runs without the fixture so the report can be made to fail before the window is first shown.
TEST(PreviewOfAFailingReport, TheFailureIsShownAndTheNextEnterRunsTheReportAgain)
{
    qtApp();
    CaughtErrors errors;
    CountedReport report;
    // The original beforePrint, which counts runs, is copied before it is replaced, so the wrapper
    // calls it instead of itself.
    auto counted = report.definition().beforePrint;
    bool fail = true;
    report.definition().beforePrint = [&] {
        counted();
        if (fail)
            throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    };
    // The failure happens while the window is shown, reaches the hook once, leaves the window
    // open, and marks it as not executed.
    TF_Preview window;
    window.attach(report.definition());
    showActive(&window);
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts[0], "ORA-03113: end-of-file on communication channel");
    EXPECT_FALSE(window.executed());
    EXPECT_TRUE(window.isVisible()) << "the window stays open";

    // With the failure switched off, returning focus to the page box runs the report again (two
    // runs in all) and reports nothing new.
    fail = false;
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(window.executed());
    EXPECT_EQ(report.runs, 2);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), 1);
    EXPECT_EQ(errors.texts.size(), 1);
}

// Here pages are spilled to a temporary folder, and a file-size limit makes writing fail partway
// through the run.
TEST(PreviewWithoutRoomForItsPages, StopsAtTheLimitWithAMessageAndShowsThePagesMade)
{
    // The system's temporary folder fills up (a file-size limit plays the
    // full disk): the pages stay in the host's memory up to a limit, then
    // the run stops and says why.
    qtApp();
    CaughtErrors errors;
    CountedReport report;
    QTemporaryDir tmp;
    // isNull tells an unset TMPDIR from an empty one, so restoring leaves the environment exactly
    // as it was.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // TMPDIR points at the private folder only while the window is constructed, then is restored.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    TF_Preview window;
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    // The arguments are passed unexplained; the page-count bounds checked below depend on them.
    window.ppViewer1->setPagesInMemory(2, 6);
    window.attach(report.definition());
    showActive(&window);
    ASSERT_TRUE(errors.texts.isEmpty()) << errors.texts.join("\n").toStdString();

    // 16 × 1024 = 16384 bytes. The limit is set only after the first pages exist and is lifted
    // before the checks, so nothing else is affected.
    est30::test::FileSizeLimit limit(16 * 1024);
    ASSERT_TRUE(limit.isSet());
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    limit.lift();

    ASSERT_EQ(errors.texts.size(), 1);
    // The message names the folder by its canonical path, since the temporary path may go through
    // a link. It also quotes the system's text for EFBIG.
    EXPECT_TRUE(errors.texts[0].contains(QDir(tmp.path()).canonicalPath())) << errors.texts[0].toStdString();
    EXPECT_TRUE(errors.texts[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << errors.texts[0].toStdString();
    EXPECT_TRUE(window.isVisible()) << "the window stays open";
    EXPECT_FALSE(window.ppViewer1->isComplete());
    const int made = window.ppViewer1->pagesProduced();
    // With these memory settings and this limit, the run must stop after page 7 and before page
    // 20.
    EXPECT_GT(made, 7);
    EXPECT_LT(made, 20);
    // The page count appears in the message with a space on each side, so a number that merely
    // contains it does not match.
    EXPECT_TRUE(errors.texts[0].contains(QString(" %1 ").arg(made))) << errors.texts[0].toStdString();
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), made);
    // Both the viewer and the box end on the last page made.
    EXPECT_EQ(static_cast<int>(window.NumEdit1->Value()), made);

    // What was made can still be paged through; nothing runs again.
    QTest::keyClick(window.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), 1);
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, "3");
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), 3);
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), made);
    EXPECT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(report.runs, 1);
    // Once the run stops, nothing is left in the temporary folder.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Esc only hides the window. Showing it again reruns the report (two runs) and returns to page 1,
// even after moving to page 3.
TEST_F(Preview, EscAndTheCloseButtonCloseTheWindow)
{
    QTest::keyClick(window.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    // Shown again, the window runs the report afresh on its first page.
    window.ppViewer1->gotoPage(3);
    showActive(&window);
    EXPECT_EQ(focused(), window.NumEdit1);
    EXPECT_EQ(report.runs, 2);
    EXPECT_EQ(page(), 1);
    QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// keyClick blocks inside the print dialog's modal loop. The zero-delay timer fires inside that
// loop and fills in the dialog through the object names of its child widgets.
TEST_F(Preview, CtrlPPrintsThroughThePrintDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("printed.pdf");
    QString jobName;
    bool pageRange = false;
    int farPage = 0;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        jobName = dialog->printer()->docName();
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        // Pages 2 to 3 only, into a PDF file.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        ASSERT_TRUE(name && range && from && to);
        name->setText(file);
        range->setChecked(true);
        // Read back right away, to show the spin box keeps a value this large rather than clamping
        // it.
        to->setValue(64617);  // the last page of a long report can be asked for
        farPage = to->value();
        // The range set is 2 to 3.
        to->setValue(3);
        from->setValue(2);
        dialog->accept();
    });
    QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    // The printer's document name is "Report", and the dialog offers a page range.
    EXPECT_EQ(jobName, "Report");
    EXPECT_TRUE(pageRange);
    EXPECT_EQ(farPage, 64617);
    ASSERT_TRUE(QFile::exists(file));
    QProcess info;
    // Counts the pages in the written PDF with an external tool: pages 2 to 3 make 3 − 2 + 1 = 2.
    info.start("pdfinfo", {file});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_NE(out.indexOf(QRegularExpression("Pages:\\s+2\\n")), -1) << out.toStdString();
    // focusWidget is the window's remembered focus, so this holds even if the window is no longer
    // active after the dialog.
    EXPECT_EQ(window.focusWidget(), window.NumEdit1) << "the page box keeps the window's focus";
}

// Pages 900 to 950 lie past the report's end. The only outcome should be one message naming the
// first page asked for, with no file written.
TEST_F(Preview, APrintRangePastTheLastPageSaysSoAndWritesNothing)
{
    // The dialog offers any page: the report's last is known only at its end.
    QTemporaryDir dir;
    const QString file = dir.filePath("printed.pdf");
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
        dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(950);
        dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(900);
        dialog->accept();
    });
    CaughtErrors errors;
    QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(errors.texts.size(), 1) << "printed nothing and said nothing";
    EXPECT_TRUE(errors.texts[0].contains("Nenhuma página foi impressa")) << errors.texts[0].toStdString();
    EXPECT_TRUE(errors.texts[0].contains("página 900")) << errors.texts[0].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Preview, PrintingFromTheMiddleOfTheReportLeavesThePreviewsPagesWhole)
{
    // What a run of its own makes of the same report.
    CountedReport reference;
    int pages = 0;
    QString lastText;
    reporting::ReportRun whole(reference.definition(), [&](reporting::PagePtr p) {
        ++pages;
        // Cleared for each page, so after the run only the last page's text remains.
        lastText.clear();
        for (const auto& t : p->content.texts)
            lastText += t.text;
    });
    whole.runToEnd();
    ASSERT_GT(pages, 4);

    QTemporaryDir dir;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(dir.filePath("printed.pdf"));
        dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
        dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        dialog->accept();
    });
    // Prints 2 to 3, then completes the preview. The preview must still reach the same page count
    // and the same last-page text as the reference run.
    QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().pagesProduced(), pages);
    QString shown;
    for (const auto& t : viewer().currentPage()->content.texts)
        shown += t.text;
    EXPECT_EQ(shown, lastText);
}

// Goes through the print window's Preview entry point, which must open a modal, maximized preview
// that Esc closes and destroys.
TEST(PreviewFromThePrintWindow, OpensModallyAndEscClosesAndReleasesIt)
{
    qtApp();
    // The previous previewer is kept and reinstalled at the end so later tests see the original
    // one.
    const auto previous = installPreviewWindow();
    CountedReport report;
    ReportObject ppRelatorio(report.lots.report);
    TF_Print_Form5 printWindow;
    showActive(&printWindow);

    QPointer<TF_Preview> shown;
    bool found = false;
    int pageShown = 0, runsShown = 0;
    bool maximized = false;
    // Fires inside the modal loop Preview starts. It reads the state, then presses Esc on the
    // focused widget to end that loop.
    QTimer::singleShot(0, &printWindow, [&] {
        shown = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        found = true;
        // Lets pending show and resize events settle before the maximized state and the page are
        // read.
        QCoreApplication::processEvents();
        maximized = shown->isMaximized();
        pageShown = shown->ppViewer1->absolutePageNo();
        runsShown = report.runs;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    printWindow.Preview(&printWindow, &ppRelatorio);
    ASSERT_TRUE(found) << "no modal preview window";
    EXPECT_TRUE(maximized);
    EXPECT_EQ(pageShown, 1);
    EXPECT_EQ(runsShown, 1);
    // QPointer becomes null only once the window object is deleted.
    EXPECT_TRUE(shown.isNull()) << "the preview window is released when it closes";

    // Something that is not a report never reaches a window.
    QObject notAReport;
    // A plain QObject is rejected with invalid_argument before any window opens.
    EXPECT_THROW(printWindow.Preview(&printWindow, &notAReport), std::invalid_argument);
    ReportPreviewer::install(previous);
}

// Saves a screenshot and checks that the viewer shows a page with dark text on it, not an empty
// background.
TEST_F(Preview, ScreenshotShowsARealPage)
{
    const QString path = saveScreenshot(&window, QStringLiteral(EST30_BINARY_DIR "/preview/preview-window.png"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The page (window colour) sits on the darker viewer background, with text on it.
    const QRect area(window.ppViewer1->mapTo(&window, QPoint(0, 0)), window.ppViewer1->size());
    // The background is sampled 5 pixels inside the viewer's corner, in the gap before the page.
    const QColor background = shot.pixelColor(area.left() + 5, area.top() + 5);
    int pagePixels = 0, inkPixels = 0;
    // Every third pixel inside the gap is sampled. Pixels that differ from the background count as
    // page; pixels with lightness below 100 count as ink.
    for (int y = area.top() + ReportViewer::kGap + 2; y < area.bottom(); y += 3)
        for (int x = area.left() + ReportViewer::kGap + 2; x < area.right() - ReportViewer::kGap; x += 3) {
            const QColor c = shot.pixelColor(x, y);
            if (c != background)
                ++pagePixels;
            if (c.lightness() < 100)
                ++inkPixels;
        }
    // Thresholds loose enough for any platform style, yet they fail on an empty or unpainted
    // viewer.
    EXPECT_GT(pagePixels, 1000);
    EXPECT_GT(inkPixels, 50);
}

}  // namespace

namespace {

// A report as long as the demo plant's unblocked report (about 4,000 pages).
class LongPreview : public PreviewOf<70000> {
protected:
    // The whole formatted number fits the box as it is painted.
    bool boxShowsWhole()
    {
        // The 4-pixel slack must still fit within the contents width, so a number drawn right up
        // to the edge fails.
        const QFontMetrics fm = window.NumEdit1->fontMetrics();
        return fm.horizontalAdvance(window.NumEdit1->displayText()) + 4 <= window.NumEdit1->contentsRect().width();
    }
};

// All four digits of 4000 must be accepted; the only beep is the refused Enter.
TEST_F(LongPreview, ThePageBoxTakesAndShowsFourDigitPages)
{
    BeepCounter beeps;
    QTest::keyClicks(window.NumEdit1, "4000");
    EXPECT_EQ(window.NumEdit1->text(), "4000") << "a digit was refused";
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(page(), 4000);
    EXPECT_EQ(box(), 4000);
    EXPECT_EQ(beeps.count, 1) << "only the Enter itself is refused";
    // Away from the box it shows the number with its separator, whole.
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(focused(), window.NumEdit1);
    EXPECT_TRUE(boxShowsWhole()) << window.NumEdit1->displayText().toStdString();
    saveScreenshot(&window, QStringLiteral(EST30_BINARY_DIR "/screenshots/preview_4000_pages.png"));

    // Once every page is there the box fits the last page's number, and the
    // paging group still holds its buttons.
    QTest::keyClick(window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(viewer().isComplete());
    EXPECT_GT(viewer().pagesProduced(), 4000);
    EXPECT_EQ(box(), viewer().pagesProduced());
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(boxShowsWhole()) << window.NumEdit1->displayText().toStdString();
    const QRect group = window.Panel2->rect();
    for (QWidget* w : {static_cast<QWidget*>(window.SpeedButton5), static_cast<QWidget*>(window.SpeedButton6)})
        EXPECT_TRUE(group.contains(QRect(w->mapTo(window.Panel2, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
}

// Uses its own window so nothing else has resized it. After completion the box must still be 34
// pixels wide.
TEST(PreviewOfAShortReport, ThePageBoxKeepsItsDesignedWidthOnceTheCountIsKnown)
{
    qtApp();
    CountedReport report(40);
    TF_Preview window;
    window.attach(report.definition());
    showActive(&window);
    QTest::keyClick(window.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(window.ppViewer1->isComplete());
    EXPECT_EQ(window.NumEdit1->width(), 34);
}

}  // namespace
