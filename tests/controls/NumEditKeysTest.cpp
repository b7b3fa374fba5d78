// Every typed-character case runs twice: through the plain key steps (with a
// stand-in for the edit control's own insertion) and through the real widget
// driven with key events.
#include "LocaleCases.h"
#include "QtTestApp.h"
#include "controls/NumEditKeys.h"
#include "controls/SystemBeep.h"
#include "controls/TNumEdit.h"

#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <tuple>

using namespace est30::controls;
using est30::testing::inFormat;
using est30::testing::LocaleParam;

namespace {

// ASCII codes the table uses for keys. type() maps each to a Qt key, with control codes 1 to 26
// becoming Ctrl plus a letter.
constexpr char kBackspace = '\b';
constexpr char kEnter = '\r';
constexpr char kCtrlA = 1;
constexpr char kCtrlX = 24;
constexpr char kCtrlZ = 26;

// One typed-character case: starting text, caret and selection, the key, the decimal places
// allowed, then the expected text, caret and whether the key should beep. Texts use ',' as decimal
// and '.' as thousands separator and are rewritten per locale by inFormat. The key is used exactly
// as written, which is why ',' and '.' keys have separate rows.
struct KeyCase {
    const char* name;
    const char* text;
    int caret;
    int selLength;
    char key;
    int decimals;
    const char* expectText;
    int expectCaret;
    bool beep;
};

// In the row separator_cuts_to_decimals, '12345' with the caret after '12' and ',' typed at two
// decimals is expected to become '12,34'. The caret ends just past the separator, and the digit
// beyond two places is dropped.
const KeyCase kKeyCases[] = {
    // name                      text      caret sel key  dec  result   caret beep
    {"comma_refused_no_decimals", "12", 2, 0, ',', 0, "12", 2, true},
    {"point_refused_no_decimals", "12", 2, 0, '.', 0, "12", 2, true},
    {"second_point_jumps", "1,2", 0, 0, '.', 2, "1,2", 2, false},
    {"second_comma_jumps", "1,2", 0, 0, ',', 2, "1,2", 2, false},
    {"separator_from_end_jumps", "1,23", 4, 0, ',', 2, "1,23", 2, false},
    {"separator_cuts_to_decimals", "12345", 2, 0, ',', 2, "12,34", 3, false},
    {"separator_inside_selection_cuts", "12345", 1, 2, ',', 2, "1,23", 2, false},
    {"separator_without_cut", "123", 1, 0, ',', 2, "1,23", 2, false},
    {"separator_at_end", "5", 1, 0, '.', 2, "5,", 2, false},
    {"separator_replaces_selection", "12345", 0, 5, ',', 2, ",", 1, false},
    {"full_decimals_refuse_at_end", "1,23", 4, 0, '5', 2, "1,23", 4, true},
    {"full_decimals_overwrite", "1,23", 2, 0, '9', 2, "1,92", 3, false},
    {"full_decimals_negative", "-1,5", 4, 0, '7', 1, "-1,5", 4, true},
    {"free_decimal_place", "1,2", 3, 0, '5', 2, "1,25", 4, false},
    {"integer_digit_before_separator", "1,23", 1, 0, '9', 2, "19,23", 2, false},
    {"backspace_at_end", "1,23", 4, 0, kBackspace, 2, "1,2", 3, false},
    {"backspace_inside_decimals", "1,23", 3, 0, kBackspace, 2, "1,3", 2, false},
    {"ctrl_x_without_selection_keeps_digits", "1,23", 3, 0, kCtrlX, 2, "1,23", 3, false},
    {"minus_on_positive", "45", 1, 0, '-', 0, "-45", 2, false},
    {"minus_on_negative", "-45", 2, 0, '-', 0, "45", 1, false},
    {"minus_on_zero", "0", 1, 0, '-', 0, "0", 1, false},
    {"minus_on_minus_zero", "-0", 2, 0, '-', 0, "-0", 2, false},
    {"minus_replaces_whole_text", "45", 0, 2, '-', 0, "-", 1, false},
    {"minus_into_empty_box", "", 0, 0, '-', 2, "-", 1, false},
    {"minus_at_front_of_negative", "-45", 0, 0, '-', 0, "45", 0, false},
    {"nothing_before_minus", "-45", 0, 0, '7', 0, "-45", 0, true},
    {"backspace_before_minus", "-45", 0, 0, kBackspace, 0, "-45", 0, true},
    {"typing_over_selected_minus", "-45", 0, 1, '7', 0, "745", 1, false},
    {"digit_appended", "12", 2, 0, '3', 2, "123", 3, false},
    {"digit_replaces_selection", "1,23", 0, 4, '8', 2, "8", 1, false},
    {"letter_refused", "12", 2, 0, 'a', 2, "12", 2, true},
    {"space_refused", "12", 2, 0, ' ', 2, "12", 2, true},
    {"plus_refused", "12", 2, 0, '+', 2, "12", 2, true},
    {"enter_refused", "12", 2, 0, kEnter, 0, "12", 2, true},
    {"ctrl_a_refused", "12", 1, 0, kCtrlA, 0, "12", 1, true},
    {"ctrl_z_refused", "12", 1, 0, kCtrlZ, 0, "12", 1, true},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

using Param = std::tuple<LocaleParam, KeyCase>;

// Case name first and locale second, as in digit_appended_c_locale; both parts use only letters
// and underscores, as gtest requires.
std::string caseName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

// What the edit control does with the character the steps leave it.
void insertLikeEditControl(KeyStep& s)
{
    // When the steps leave no key, the text stays exactly as processKey set it, selection
    // included.
    if (s.key.isNull())
        return;
    const char16_t c = s.key.unicode();
    // Backspace removes the selection if there is one, and otherwise the character before the
    // caret; at caret 0 with nothing selected it changes nothing.
    if (c == u'\b') {
        if (s.selLength > 0)
            s.text.remove(s.caret, s.selLength);
        else if (s.caret > 0)
            s.text.remove(--s.caret, 1);
    } else if (s.key.isPrint()) {
        // A printable key replaces the selection, or inserts when selLength is 0, and the caret
        // ends after it. Any other control key only clears the selection.
        s.text.replace(s.caret, s.selLength, s.key);
        ++s.caret;
    }
    s.selLength = 0;
}

class KeySteps : public ::testing::TestWithParam<Param> {};

// The beep is checked right after processKey and before the insertion, since the insertion never
// touches it.
TEST_P(KeySteps, PlainLogic)
{
    const auto& [loc, c] = GetParam();
    KeyStep s;
    s.text = inFormat(c.text, loc.format);
    s.caret = c.caret;
    s.selLength = c.selLength;
    s.key = QChar(char16_t(c.key));
    processKey(s, c.decimals, loc.format);
    EXPECT_EQ(s.beep, c.beep);
    insertLikeEditControl(s);
    EXPECT_EQ(s.text, inFormat(c.expectText, loc.format));
    EXPECT_EQ(s.caret, c.expectCaret);
}

class KeyStepsInWidget : public est30::testing::WithQtApp, public ::testing::TestWithParam<Param> {
protected:
    // Each parameter gets a fresh window and TNumEdit. The beep hook is swapped for a counter, and
    // the default locale is set to match the case's separators before the box is made: pt_BR for
    // ',' decimals and C otherwise. The test then asserts that the box picked that format up.
    void SetUp() override
    {
        est30::testing::qtApp();
        previousBeep_ = setSystemBeep([this] { ++beeps_; });
        const auto& loc = std::get<0>(GetParam());
        QLocale::setDefault(loc.format.decimalSeparator == u',' ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                : QLocale::c());
        window_.resize(300, 60);
        box_ = new TNumEdit(&window_);
        // The layout and the box take window_ as parent, so they are destroyed with it at the end
        // of each test.
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(box_);
        est30::testing::showActive(&window_);
        box_->setFocus(Qt::TabFocusReason);
    }
    void TearDown() override
    {
        // Restores what SetUp changed, so later tests see the normal beep and the system locale.
        setSystemBeep(previousBeep_);
        QLocale::setDefault(QLocale::system());
    }

    void type(char key)
    {
        // '\b' and '\r' are sent as Backspace and Return, and codes 1 to 26 become Ctrl with the
        // matching letter, so 24 is Ctrl+X. Everything else is clicked as its own character.
        if (key == '\b')
            QTest::keyClick(box_, Qt::Key_Backspace);
        else if (key == '\r')
            QTest::keyClick(box_, Qt::Key_Return);
        else if (key >= 1 && key <= 26)
            QTest::keyClick(box_, Qt::Key(Qt::Key_A + key - 1), Qt::ControlModifier);
        else
            QTest::keyClick(box_, key);
    }

    QWidget window_;
    TNumEdit* box_ = nullptr;
    int beeps_ = 0;
    std::function<void()> previousBeep_;
};

// The box is put into the case's state only after focus is set, then given exactly one key. The
// beep counter must read 1 for refused keys and 0 otherwise, and focus must stay on the box.
TEST_P(KeyStepsInWidget, KeyEvents)
{
    const auto& [loc, c] = GetParam();
    ASSERT_EQ(loc.format.decimalSeparator, box_->numFormat().decimalSeparator);
    ASSERT_TRUE(box_->hasFocus());
    box_->SetDecimals(c.decimals);
    box_->setText(inFormat(c.text, loc.format));  // after the focus-in rewrite
    if (c.selLength > 0)
        box_->setSelection(c.caret, c.selLength);
    else
        box_->setCursorPosition(c.caret);
    type(c.key);
    EXPECT_EQ(box_->text(), inFormat(c.expectText, loc.format));
    EXPECT_EQ(box_->cursorPosition(), c.expectCaret);
    EXPECT_EQ(beeps_, c.beep ? 1 : 0);
    EXPECT_TRUE(box_->hasFocus());
}

// Both separator sets, so each of the 36 cases runs twice in each of the two suites.
const auto kLocales = ::testing::Values(est30::testing::commaDecimal(), est30::testing::cLocale());

INSTANTIATE_TEST_SUITE_P(Cases, KeySteps, ::testing::Combine(kLocales, ::testing::ValuesIn(kKeyCases)), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, KeyStepsInWidget, ::testing::Combine(kLocales, ::testing::ValuesIn(kKeyCases)),
                         caseName);

}  // namespace
