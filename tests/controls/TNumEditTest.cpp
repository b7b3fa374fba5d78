// The numeric edit box as a user meets it: focus moves, clicks, range checks
// and what it paints while it does not have the focus.
#include "PasteRoutes.h"
#include "QtTestApp.h"
#include "controls/SystemBeep.h"
#include "controls/TNumEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace est30::controls;
using est30::testing::kPasteRoutes;
using est30::testing::PasteRoute;
using est30::testing::pasteBy;

namespace {

// Two boxes and a plain line edit in an active window, "," as decimal separator.
class NumEditWindow : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    // Each test starts with Brazilian Portuguese as the default locale, so ',' separates decimals
    // and '.' groups thousands. The beep is replaced by a counter. The plain edit holds focus, so
    // tabbing into a box is a real focus change.
    void SetUp() override
    {
        est30::testing::qtApp();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // setSystemBeep hands back the hook it replaces. It is kept so TearDown can restore it and
        // later tests do not call into this fixture.
        previousBeep_ = setSystemBeep([this] { ++beeps; });
        window.resize(260, 120);
        // The layout and the three children are owned by window through Qt parenting, so they are
        // destroyed with the fixture.
        auto* layout = new QVBoxLayout(&window);
        first = new TNumEdit(&window);
        second = new TNumEdit(&window);
        plain = new QLineEdit(&window);
        first->setObjectName("edtFirst");
        second->setObjectName("edtSecond");
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(plain);
        plain->setFocus();
        est30::testing::showActive(&window);
    }
    void TearDown() override
    {
        // Puts back both global changes SetUp made: the beep hook and the default locale.
        setSystemBeep(previousBeep_);
        QLocale::setDefault(QLocale::system());
    }

    QWidget window;
    TNumEdit* first = nullptr;
    TNumEdit* second = nullptr;
    QLineEdit* plain = nullptr;
    // Calls to the replaced beep. Tests reset it just before the step whose beeps they count.
    int beeps = 0;

private:
    std::function<void()> previousBeep_;
};

// text is set while the box has no focus. afterEnter is what the box must hold once it gets focus
// with the given number of decimals.
struct EnterCase {
    const char* text;
    int decimals;
    const char* afterEnter;
};

TEST_F(NumEditWindow, EnteringRewritesTheTextAndSelectsIt)
{
    // Worked examples: empty gives zero padded to the decimals ("0,00" for 2), "007" loses its
    // leading zeros, "1.234,5" drops the thousands dot and pads to "1234,50", and text that is no
    // number ("-", "abc") reads as zero.
    const EnterCase cases[] = {
        {"", 0, "0"}, {"", 2, "0,00"}, {"007", 0, "7"}, {"1.234,5", 2, "1234,50"}, {"-", 2, "0,00"}, {"abc", 1, "0,0"},
    };
    for (const auto& c : cases) {
        // Focus leaves first, so setting it on first is a fresh entry each time and OnEnter is
        // counted exactly once per case.
        plain->setFocus(Qt::TabFocusReason);
        first->SetDecimals(c.decimals);
        first->setText(QString::fromUtf8(c.text));
        QSignalSpy entered(first, &TNumEdit::OnEnter);
        first->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(first->text(), QString::fromUtf8(c.afterEnter)) << c.text;
        EXPECT_EQ(first->selectedText(), first->text()) << c.text;
        EXPECT_EQ(entered.count(), 1);
    }
}

TEST_F(NumEditWindow, LeavingKeepsTheTypedText)
{
    first->SetDecimals(0);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(first, "007");
    QSignalSpy exited(first, &TNumEdit::OnExit);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(exited.count(), 1);
    // Leaving does not rewrite the text. "007" stays as typed, Value parses it to 7, and the
    // unfocused display shows the formatted "7".
    EXPECT_EQ(first->text(), "007");
    EXPECT_EQ(first->Value(), 7);
    EXPECT_EQ(first->displayText(), "7");
}

struct RangeCase {
    const char* name;
    // A minimum and maximum of 0 and 0 mean no bounds, as the first case shows. leaves says
    // whether Tab may move focus on to second.
    long double minValue, maxValue;
    const char* typed;
    bool leaves;
};

TEST_F(NumEditWindow, RangeCheckOnLeaving)
{
    // With min 1 and max 0, both values tried are refused, so a maximum below the minimum is not
    // read as "no upper bound".
    const RangeCase cases[] = {
        {"no bounds", 0, 0, "99999", true},
        {"inside", 1, 10, "5", true},
        {"on the upper bound", 1, 10, "10", true},
        {"above", 1, 10, "11", false},
        {"min 1 max 0 refuses zero", 1, 0, "0", false},
        {"min 1 max 0 refuses one", 1, 0, "1", false},
    };
    for (const auto& c : cases) {
        plain->setFocus(Qt::TabFocusReason);
        first->SetDecimals(0);
        first->SetMinValue(c.minValue);
        first->SetMaxValue(c.maxValue);
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(first, c.typed);
        // Reset after typing, so only a beep from the range check on leaving is counted.
        beeps = 0;
        QSignalSpy exited(first, &TNumEdit::OnExit);
        // The spies on second show two things: a refused leave never enters it, and an accepted
        // one enters it without leaving it again.
        QSignalSpy secondEntered(second, &TNumEdit::OnEnter);
        QSignalSpy secondExited(second, &TNumEdit::OnExit);
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(second->hasFocus(), c.leaves) << c.name;
        EXPECT_EQ(first->hasFocus(), !c.leaves) << c.name;
        EXPECT_EQ(exited.count(), c.leaves ? 1 : 0) << c.name;
        EXPECT_EQ(secondEntered.count(), c.leaves ? 1 : 0) << c.name;
        EXPECT_EQ(secondExited.count(), 0) << c.name;
        EXPECT_EQ(beeps, c.leaves ? 0 : 1) << c.name;
        if (!c.leaves) {
            // A refused value is selected whole, so the next keys replace it.
            EXPECT_EQ(first->selectedText(), first->text()) << c.name;
        }
    }
}

TEST_F(NumEditWindow, OutOfRangeHandlerReplacesTheBeepAndKeyboardStaysInTheBox)
{
    first->SetDecimals(0);
    first->SetMinValue(1);
    first->SetMaxValue(10);
    QSignalSpy outOfRange(first, &TNumEdit::OnOutOfRange);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(first, "50");
    // Leaving by mouse goes through the same range check as Tab.
    QTest::mouseClick(plain, Qt::LeftButton);  // leaving by mouse
    ASSERT_EQ(outOfRange.count(), 1);
    // The signal carries the box itself as its first argument.
    EXPECT_EQ(outOfRange.at(0).at(0).value<TNumEdit*>(), first);
    // With a handler connected to OnOutOfRange, the beep is not played.
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(first->hasFocus());
    // The keyboard still goes to the box: correct the value and leave.
    QTest::keyClicks(first, "7");
    EXPECT_EQ(first->text(), "7");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // The corrected value passes the check, so the signal is not sent a second time.
    EXPECT_EQ(outOfRange.count(), 1);
}

TEST_F(NumEditWindow, ClickIntoUnfocusedBoxSelectsAllClickInFocusedBoxMovesCaret)
{
    first->SetDecimals(2);
    first->SetValue(1234.5L);
    // A click in the middle of an unfocused box selects all of "1234,50" rather than placing the
    // caret where it landed.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    ASSERT_TRUE(first->hasFocus());
    EXPECT_EQ(first->text(), "1234,50");
    EXPECT_EQ(first->selectedText(), "1234,50");
    // Once the box has focus, a click 4 pixels from the right edge clears the selection and puts
    // the caret after the last of its 7 characters.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 4, first->height() / 2));
    EXPECT_FALSE(first->hasSelectedText());
    EXPECT_EQ(first->cursorPosition(), first->text().size());
}

TEST_F(NumEditWindow, ValueAndDecimalsRewriteTheText)
{
    first->SetDecimals(2);
    first->SetShowSeparator(true);
    first->SetValue(1234.5L);
    EXPECT_EQ(first->text(), "1234,50");
    // text keeps the plain form. displayText adds the thousands dot only while the separator is
    // shown.
    EXPECT_EQ(first->displayText(), "1.234,50");
    first->SetShowSeparator(false);
    EXPECT_EQ(first->displayText(), "1234,50");
    first->SetDecimals(0);
    // Going from 2 decimals to 0 rounds 1234,50 up to 1235 instead of cutting it to 1234.
    EXPECT_EQ(first->text(), "1235");
    // While focused a new value is selected whole.
    first->setFocus(Qt::TabFocusReason);
    first->SetValue(-3);
    EXPECT_EQ(first->text(), "-3");
    EXPECT_EQ(first->selectedText(), "-3");
}

TEST_F(NumEditWindow, TextEqualToTheNameReadsAsZero)
{
    first->setText("edtFirst");
    EXPECT_EQ(first->Value(), 0);
    first->setText("12");
    EXPECT_EQ(first->Value(), 12);
}

TEST_F(NumEditWindow, ARefusedKeyAddsNothingAndAHandlerMayChangeTheCharacter)
{
    first->SetDecimals(0);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(first, "1x2");
    // The refused "x" is dropped, the digits on each side join up, and it costs one beep.
    EXPECT_EQ(first->text(), "12");
    EXPECT_EQ(beeps, 1);
    // OnKeyPress runs before the filter: a handler mapping "x" to "9" gets it accepted.
    QObject::connect(first, &TNumEdit::OnKeyPress, first, [](QChar& key) {
        if (key == u'x')
            key = u'9';
    });
    QTest::keyClick(first, 'x');
    EXPECT_EQ(first->text(), "129");
    // Still one beep: the "9" the handler produced passes the filter.
    EXPECT_EQ(beeps, 1);
}

// What a key brings that is not one printable character (a character
// outside the basic plane, a format or private-use character, a composed
// sequence) meets the key filter as typed characters do; Qt's edit inserted
// it as it stood, so a code box held text no key could have typed.
TEST_F(NumEditWindow, KeyTextThatIsNoSinglePrintableCharacterGoesThroughTheFilter)
{
    struct Case {
        const char16_t* text;
        const char* after;
        int beeps;
    };
    // Each character of the key's text is judged on its own. "3a" keeps the 3 and beeps once for
    // the a, while a character outside the basic plane costs one beep even though it is two UTF-16
    // units.
    const Case cases[] = {
        {u"\U0001F600", "12", 1},  // outside the basic plane
        {u"\U0001D7CF", "12", 1},  // a mathematical digit one
        {u"\u200e", "12", 1},      // a format character (left-to-right mark)
        {u"\ue000", "12", 1},      // private use
        {u"34", "1234", 0},        // a composed sequence of digits
        {u"3a", "123", 1},
    };
    first->SetDecimals(0);
    first->setFocus(Qt::TabFocusReason);
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        first->setText("12");
        // The caret goes to the end, so accepted characters are appended after "12".
        first->setCursorPosition(2);
        beeps = 0;
        // With Key_unknown as the key code, only the event's text decides what is inserted.
        QTest::sendKeyEvent(QTest::Press, first, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, first, Qt::Key_unknown, text, Qt::NoModifier);
        EXPECT_EQ(first->text(), QString::fromUtf8(c.after)) << text.toStdString();
        EXPECT_EQ(beeps, c.beeps) << text.toStdString();
    }
}

// A paste goes through the same rule as the keys, whichever way it comes:
// what the box shows is always a number a user could have typed.
TEST_F(NumEditWindow, APasteTakesANumberWithoutTheSpacesAroundItAndRefusesAnythingElse)
{
    struct Case {
        const char* clipboard;
        int decimals;
        const char* before;  // the box's text, wholly selected
        const char* after;
        bool beep;
    };
    // A refused paste leaves "9" untouched and beeps once. Spaces, tabs and the no-break space
    // around a number are dropped. "-7" keeps its sign, but a trailing "-" refuses the paste.
    const Case cases[] = {
        {"12", 0, "0", "12", false},
        {" 12 \t", 0, "0", "12", false},
        {"\u00a034\r\n56", 0, "0", "34", false},  // a spreadsheet cell: its first line
        {"-7", 0, "0", "-7", false},
        {"1,5", 2, "0,00", "1,5", false},
        {"2.25", 2, "0,00", "2,25", false},  // "." is the decimal separator when typed, too
        {"12 34", 0, "9", "9", true},
        {"abc", 0, "9", "9", true},
        {"1.234", 0, "9", "9", true},  // no separator in a box without decimals
        {"1,234", 2, "9", "9", true},  // more decimals than the box takes
        {"5-", 0, "9", "9", true},
        {"\t", 0, "9", "9", false},  // nothing to paste
    };
    first->setFocus(Qt::TabFocusReason);
    // Every route in kPasteRoutes runs the full set of cases, so no way of pasting escapes the
    // rule.
    for (PasteRoute route : kPasteRoutes) {
        for (const Case& c : cases) {
            first->SetDecimals(c.decimals);
            first->setText(QString::fromUtf8(c.before));
            // The whole text is selected, so an accepted paste replaces it and the result is the
            // clipboard's number alone.
            first->selectAll();
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
            beeps = 0;
            pasteBy(route, first);
            EXPECT_EQ(first->text(), QString::fromUtf8(c.after)) << int(route) << " '" << c.clipboard << "'";
            EXPECT_EQ(beeps, c.beep ? 1 : 0) << int(route) << " '" << c.clipboard << "'";
        }
    }
}

TEST_F(NumEditWindow, ReadOnlyBoxDoesNotFlipItsSign)
{
    first->SetDecimals(0);
    first->SetValue(45);
    first->setReadOnly(true);
    first->setFocus(Qt::TabFocusReason);
    // Neither the sign key nor a digit may change "45" while the box is read only.
    QTest::keyClick(first, '-');
    QTest::keyClick(first, '7');
    EXPECT_EQ(first->text(), "45");
}

TEST_F(NumEditWindow, TheBoxTakesOnlyWhatFitsItsWidth)
{
    first->SetDecimals(0);
    first->setFixedWidth(60);
    // Lets the new fixed width of 60 pixels take effect before anything is typed.
    QCoreApplication::processEvents();
    first->setFocus(Qt::TabFocusReason);
    first->clear();
    QTest::keyClicks(first, QString(40, u'9'));
    const QString kept = first->text();
    EXPECT_GT(kept.size(), 2);
    EXPECT_LT(kept.size(), 40);
    // Each digit that does not fit beeps once. For example, with 40 typed and 8 kept, 32 beeps.
    EXPECT_EQ(beeps, 40 - kept.size());
    // What is kept must fit within the box's width in the box's own font.
    EXPECT_LE(first->fontMetrics().horizontalAdvance(kept), first->width());
}

// Columns holding text pixels (darker than the background) in a grab.
struct InkSpan {
    // left and right stay -1 when no column has ink. darkest is the lowest grey level seen inside
    // the frame, whether or not that pixel is ink.
    int left = -1, right = -1;
    int darkest = 255;
};

InkSpan inkOf(QWidget* w)
{
    // Converted to RGB32 so that pixel() returns a colour whatever format the grab came in.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The background is sampled in the middle column, 3 rows down, just inside the frame.
    const int background = qGray(img.pixel(img.width() / 2, 3));
    InkSpan span;
    // Skip the frame: look at the inner rows and columns only.
    for (int x = 3; x < img.width() - 3; ++x) {
        for (int y = 3; y < img.height() - 3; ++y) {
            const int g = qGray(img.pixel(x, y));
            // A pixel counts as ink when it is at least 61 grey levels darker than the background,
            // e.g. 194 or below on a white background of 255.
            if (g < background - 60) {
                if (span.left < 0)
                    span.left = x;
                span.right = x;
            }
            span.darkest = std::min(span.darkest, g);
        }
    }
    return span;
}

struct PaintCase {
    TNumEdit::TAlignment alignment;
    bool showSeparator;
};

TEST_F(NumEditWindow, UnfocusedBoxPaintsTheFormattedValueWhereTheAlignmentSays)
{
    first->SetDecimals(2);
    first->SetValue(1234.5L);
    // The advances of both forms of 1234,5 with 2 decimals, so the ink width tells which form was
    // painted.
    const int raw = first->fontMetrics().horizontalAdvance("1234,50");
    const int grouped = first->fontMetrics().horizontalAdvance("1.234,50");
    const PaintCase cases[] = {
        {TNumEdit::taRightJustify, true},
        {TNumEdit::taLeftJustify, true},
        {TNumEdit::taCenter, true},
        {TNumEdit::taRightJustify, false},
    };
    for (const auto& c : cases) {
        first->SetAlignment(c.alignment);
        first->SetShowSeparator(c.showSeparator);
        const InkSpan ink = inkOf(first);
        ASSERT_GE(ink.left, 0);
        const int width = ink.right - ink.left + 1;
        const int expected = c.showSeparator ? grouped : raw;
        EXPECT_NEAR(width, expected, 3) << "alignment " << c.alignment;
        const int w = first->width();
        if (c.alignment == TNumEdit::taRightJustify) {
            // Right-aligned ink must end about 7 pixels in from the right edge, within 4 pixels
            // either way.
            EXPECT_NEAR(ink.right, w - 7, 4);
        } else if (c.alignment == TNumEdit::taLeftJustify) {
            // Left-aligned ink must start about 6 pixels in from the left edge, within the same
            // 4-pixel slack.
            EXPECT_NEAR(ink.left, 6, 4);
        } else {
            // Centered ink must have its midpoint within 3 pixels of the box's middle.
            EXPECT_NEAR((ink.left + ink.right) / 2, w / 2, 3);
        }
    }
    // Focused, the raw text is shown instead of the number form.
    first->SetAlignment(TNumEdit::taRightJustify);
    first->SetShowSeparator(true);
    first->setFocus(Qt::TabFocusReason);
    // Taking focus selects the text, so the selection is cleared to keep its highlight out of the
    // ink count.
    first->deselect();
    const InkSpan focused = inkOf(first);
    // Focused, the box paints "1234,50" without the thousands dot, so the ink width is raw, not
    // grouped.
    EXPECT_NEAR(focused.right - focused.left + 1, raw, 3);
}

TEST_F(NumEditWindow, EmptyBoxPaintsZeroAndDisabledBoxPaintsGrey)
{
    first->SetDecimals(0);
    first->clear();
    // An empty box displays zero in its own number of decimals: "0" for 0 decimals, "0,00" for 2.
    EXPECT_EQ(first->displayText(), "0");
    first->SetDecimals(2);
    first->clear();
    EXPECT_EQ(first->displayText(), "0,00");
    // The painted ink also matches "0,00", so an empty box paints its display text and not an
    // empty field.
    EXPECT_NEAR(inkOf(first).right - inkOf(first).left + 1, first->fontMetrics().horizontalAdvance("0,00"), 3);

    first->SetValue(88);
    const int enabledInk = inkOf(first).darkest;
    first->setEnabled(false);
    const int disabledInk = inkOf(first).darkest;
    // Enabled text is near black, below 60. Disabled text must be at least 41 grey levels lighter.
    EXPECT_LT(enabledInk, 60);
    EXPECT_GT(disabledInk, enabledInk + 40);
}

}  // namespace
