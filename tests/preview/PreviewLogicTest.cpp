/*
 * Tests the pure logic behind the preview window, with no window shown. pageBoxKey turns a key,
 * its modifiers and the two scroll bars' states into a page move plus a move for each bar.
 * zoomItems and zoomChoice give the zoom list and what each entry does. pageNumberOf accepts a
 * value as a page only when it is whole and fits an int, and its error quotes the value in
 * shortestText form.
 */
#include "forms/preview/PageBoxKeys.h"
#include "forms/preview/PageNumber.h"
#include "forms/preview/ZoomChoice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace est30::forms;

namespace {

// A key case: the key and modifiers pressed, the vertical bar's state, and the whole action
// expected.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    ScrollBarState vertical;
    PageBoxAction expected;
};

// Read from the cases as position, maximum and step: position 30 with step 20 gives Right to 50
// and Left to 10.
constexpr ScrollBarState kH{30, 100, 20};

// Builds an expected action; either bar left out is expected to keep its position.
PageBoxAction act(PageMove m, BarMove v = BarMove::keep(), BarMove h = BarMove::keep())
{
    return {m, v, h};
}

TEST(PageBoxKeys, EachKeyMovesThePageOrTheBars)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    // With the vertical bar at {50, 200, 20}, Down gives 70 and Up gives 30. Page Down at 199
    // moves ten steps, 199 + 200 = 399, and Page Up at 5 gives 5 - 200 = -195. A page change
    // happens only at position 200, at position 0 or when the maximum is 0. Home and End change
    // page only with Ctrl alone; Shift or Alt makes them scroll, while the keypad modifier is
    // ignored.
    const std::vector<KeyCase> cases = {
        {"Enter goes to the typed page", Qt::Key_Return, none, {50, 200, 20}, act(PageMove::TypedPage)},
        {"keypad Enter too", Qt::Key_Enter, Qt::KeypadModifier, {50, 200, 20}, act(PageMove::TypedPage)},
        {"Down one step", Qt::Key_Down, none, {50, 200, 20}, act(PageMove::None, BarMove::to(70))},
        {"Up one step", Qt::Key_Up, none, {50, 200, 20}, act(PageMove::None, BarMove::to(30))},
        {"Right one step", Qt::Key_Right, none, {50, 200, 20}, act(PageMove::None, {}, BarMove::to(50))},
        {"Left one step", Qt::Key_Left, none, {50, 200, 20}, act(PageMove::None, {}, BarMove::to(10))},
        {"Page Down at the bottom: next page, top", Qt::Key_PageDown, none, {200, 200, 20},
         act(PageMove::Next, BarMove::top())},
        {"Page Down above the bottom: ten steps", Qt::Key_PageDown, none, {199, 200, 20},
         act(PageMove::None, BarMove::to(399))},
        {"Page Down on a page that fits: next page", Qt::Key_PageDown, none, {0, 0, 20},
         act(PageMove::Next, BarMove::top())},
        {"Page Up at the top: previous page, bottom", Qt::Key_PageUp, none, {0, 200, 20},
         act(PageMove::Prior, BarMove::bottom())},
        {"Page Up below the top: ten steps", Qt::Key_PageUp, none, {5, 200, 20},
         act(PageMove::None, BarMove::to(-195))},
        {"Ctrl+Home: first page", Qt::Key_Home, ctrl, {50, 200, 20}, act(PageMove::First)},
        {"Home: top of the page", Qt::Key_Home, none, {50, 200, 20}, act(PageMove::None, BarMove::top())},
        {"Ctrl+Shift+Home scrolls like Home", Qt::Key_Home, ctrl | Qt::ShiftModifier, {50, 200, 20},
         act(PageMove::None, BarMove::top())},
        {"Ctrl+End: last page", Qt::Key_End, ctrl, {50, 200, 20}, act(PageMove::Last)},
        {"Ctrl+End on the keypad is still Ctrl alone", Qt::Key_End, ctrl | Qt::KeypadModifier, {50, 200, 20},
         act(PageMove::Last)},
        {"End: bottom of the page", Qt::Key_End, none, {50, 200, 20}, act(PageMove::None, BarMove::bottom())},
        {"Ctrl+Shift+End scrolls like End", Qt::Key_End, ctrl | Qt::ShiftModifier, {50, 200, 20},
         act(PageMove::None, BarMove::bottom())},
        {"Ctrl+Alt+End scrolls like End", Qt::Key_End, ctrl | Qt::AltModifier, {50, 200, 20},
         act(PageMove::None, BarMove::bottom())},
        {"a digit does nothing here", Qt::Key_3, none, {50, 200, 20}, act(PageMove::None)},
        {"Tab does nothing here", Qt::Key_Tab, none, {50, 200, 20}, act(PageMove::None)},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fields are compared one by one, so a failure names the part of the action that is wrong.
        const PageBoxAction a = pageBoxKey(c.key, c.modifiers, c.vertical, kH);
        EXPECT_EQ(a.move, c.expected.move);
        EXPECT_EQ(a.vertical.kind, c.expected.vertical.kind);
        EXPECT_EQ(a.vertical.position, c.expected.vertical.position);
        EXPECT_EQ(a.horizontal.kind, c.expected.horizontal.kind);
        EXPECT_EQ(a.horizontal.position, c.expected.horizontal.position);
    }
}

TEST(ZoomList, NineChoicesInOrderWithTheirEffect)
{
    struct Case {
        const char* item;
        ZoomChoice effect;
    };
    // The order of the items is checked as well as their effect. The first three named entries map
    // to page width, whole page and 100 percent.
    const std::vector<Case> cases = {
        {"Largura da Página", {ZoomChoice::PageWidth, 100}},
        {"Página Inteira", {ZoomChoice::WholePage, 100}},
        {"Tamanho Normal", {ZoomChoice::Percentage, 100}},
        {"10%", {ZoomChoice::Percentage, 10}},
        {"25%", {ZoomChoice::Percentage, 25}},
        {"50%", {ZoomChoice::Percentage, 50}},
        {"75%", {ZoomChoice::Percentage, 75}},
        {"100%", {ZoomChoice::Percentage, 100}},
        {"150%", {ZoomChoice::Percentage, 150}},
    };
    const QStringList items = zoomItems();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].item);
        EXPECT_EQ(items[static_cast<qsizetype>(i)], QString::fromUtf8(cases[i].item));
        const auto effect = zoomChoice(QString::fromUtf8(cases[i].item));
        ASSERT_TRUE(effect.has_value());
        EXPECT_EQ(*effect, cases[i].effect);
    }
    // Lookup is by exact text: an unlisted percentage and a lower-case spelling of a listed item
    // both give no value.
    EXPECT_FALSE(zoomChoice(QStringLiteral("200%")).has_value());
    EXPECT_FALSE(zoomChoice(QStringLiteral("largura da página")).has_value());
}

TEST(PageNumber, WholeValuesThatFitAnIntegerAreThePage)
{
    struct Case {
        long double value;
        int page;
    };
    // 0, negative pages and the largest int all pass unchanged.
    for (const Case& c : std::vector<Case>{{1, 1}, {3, 3}, {0, 0}, {-2, -2}, {2147483647.0L, 2147483647}}) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(pageNumberOf(c.value), c.page);
    }
}

TEST(PageNumber, OtherValuesAreAConversionError)
{
    struct Case {
        long double value;
        const char* text;
    };
    // These values fall one past either end of the int range, have a fraction, or are far too
    // large. shortestText writes 1e10 in full as "10000000000" but 1e20 as "1e+20", and the error
    // must quote that same text.
    for (const Case& c : std::vector<Case>{{2147483648.0L, "2147483648"},
                                           {-2147483649.0L, "-2147483649"},
                                           {1.5L, "1.5"},
                                           {1e10L, "10000000000"},
                                           {0.1L, "0.1"},
                                           {1e20L, "1e+20"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestText(c.value), QString::fromLatin1(c.text));
        try {
            pageNumberOf(c.value);
            ADD_FAILURE() << "no conversion error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromLatin1(c.text)), -1) << e.what();
        }
    }
}

}  // namespace
