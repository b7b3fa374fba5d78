// The behaviour every window of the family shares: Enter as a focus move,
// Esc through the exit button, the components concrete windows find by name.
#include "FormsTestSupport.h"
#include "forms/ScriptedMessages.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace est30;
using namespace est30::forms;
using est30::testing::CriteriaWindow;

namespace {

// Picks which base window makeWindow builds; kindName turns it into a label for failure messages.
enum class Kind { Single, Consult, Print };

const char* kindName(Kind k)
{
    // Each enumerator returns inside the switch, so the "?" after it is reached only by a value
    // outside the three kinds.
    switch (k) {
    case Kind::Single:
        return "single";
    case Kind::Consult:
        return "consult";
    case Kind::Print:
        return "print";
    }
    return "?";
}

// The criteria controls of whichever window was made.
struct Criteria {
    // Not owned: it points into a window that the caller's unique_ptr keeps alive for the whole
    // test.
    FormBase* window = nullptr;
    // findChild searches every descendant by object name and gives null when none matches, which
    // the Enter test asserts before it uses the control.
    QWidget* byName(const char* name) const { return window->findChild<QWidget*>(name); }
    QTableView* grid() const { return window->findChild<QTableView*>("grid"); }
};

// Each kind is wrapped in CriteriaWindow so the six named controls exist on every window; null
// comes back only for a value outside the enum.
std::unique_ptr<FormBase> makeWindow(Kind k)
{
    switch (k) {
    case Kind::Single:
        return std::make_unique<CriteriaWindow<TF_Single_Form5>>();
    case Kind::Consult:
        return std::make_unique<CriteriaWindow<TF_Consult_Form5>>();
    case Kind::Print:
        return std::make_unique<CriteriaWindow<TF_Print_Form5>>();
    }
    return nullptr;
}

// One row of the Enter table. For example, single_numeric_box focuses edtCodigo, expects focus on
// edtNome afterwards and expects the numeric box itself never to count the key.
struct EnterCase {
    const char* name;
    Kind kind;
    const char* focused;   // control that has the focus
    int startColumn;       // for the grids
    const char* focusAfter;
    bool delivered;        // Enter reached the focused control
    int columnAfter;       // for the data grid, -1 otherwise
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

// The grids share a 2×3 model: Enter on column 1 moves to 2, and on column 2, the last, wraps to 0
// in the same row. On the print window gridSite does not keep Enter, so focus moves on to edtFim.
const EnterCase kEnterCases[] = {
    {"single_numeric_box", Kind::Single, "edtCodigo", 0, "edtNome", false, -1},
    {"single_text_box", Kind::Single, "edtNome", 0, "memo", false, -1},
    {"single_memo", Kind::Single, "memo", 0, "memo", true, -1},
    {"single_grid_next_column", Kind::Single, "grid", 1, "grid", true, 2},
    {"single_grid_last_to_first", Kind::Single, "grid", 2, "grid", true, 0},
    {"single_grid_site", Kind::Single, "gridSite", 0, "gridSite", true, -1},
    {"consult_numeric_box", Kind::Consult, "edtCodigo", 0, "edtNome", false, -1},
    {"consult_memo", Kind::Consult, "memo", 0, "memo", true, -1},
    {"consult_grid_last_to_first", Kind::Consult, "grid", 2, "grid", true, 0},
    {"consult_grid_site", Kind::Consult, "gridSite", 0, "gridSite", true, -1},
    {"print_numeric_box", Kind::Print, "edtCodigo", 0, "edtNome", false, -1},
    {"print_text_box", Kind::Print, "edtNome", 0, "memo", false, -1},
    {"print_memo", Kind::Print, "memo", 0, "memo", true, -1},
    {"print_grid_next_column", Kind::Print, "grid", 0, "grid", true, 1},
    {"print_grid_last_to_first", Kind::Print, "grid", 2, "grid", true, 0},
    {"print_grid_site_loses_enter", Kind::Print, "gridSite", 0, "edtFim", false, -1},
};

class EnterRule : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterRule, MovesFocusOrReachesTheControl)
{
    const EnterCase& c = GetParam();
    est30::testing::qtApp();
    est30::testing::BeepCounter beeps;
    auto window = makeWindow(c.kind);
    Criteria w{window.get()};
    est30::testing::showActive(window.get());
    QWidget* focused = w.byName(c.focused);
    ASSERT_NE(focused, nullptr);
    // Row 1 is chosen so that the checks further down can confirm that Enter changed only the
    // column and left the row at 1.
    if (auto* view = qobject_cast<QTableView*>(focused))
        view->setCurrentIndex(view->model()->index(1, c.startColumn));
    // The control is focused before the counter is installed, so the only press counted is the one
    // sent on the next lines.
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus());

    est30::testing::EnterCounter enters;
    enters.watch(focused);
    QTest::keyClick(focused, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget(), w.byName(c.focusAfter))
        << "focus on " << qPrintable(QApplication::focusWidget()->objectName());
    EXPECT_EQ(enters.at(focused), c.delivered ? 1 : 0);
    // BeepCounter swaps in its own beep function, so a refused key in the numeric box would show
    // up here as a nonzero count.
    EXPECT_EQ(beeps.count, 0);  // a numeric box never sees Enter here
    if (c.columnAfter >= 0) {
        EXPECT_EQ(w.grid()->currentIndex().column(), c.columnAfter);
        EXPECT_EQ(w.grid()->currentIndex().row(), 1);
    }
    // An empty memo that receives Enter holds exactly one newline.
    if (c.delivered && std::string(c.focused) == "memo") {
        EXPECT_EQ(static_cast<QPlainTextEdit*>(focused)->toPlainText(), "\n");
    }
    // No Enter case may close the window, including those where focus moves.
    EXPECT_TRUE(window->isVisible());
}

// The generator uses each case's name as the test name, so names must be unique and made of
// identifier characters, hence the underscores.
INSTANTIATE_TEST_SUITE_P(Windows, EnterRule, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscCase {
    Kind kind;
    const char* focused;
    bool closes;
};

// Esc closes the single and consult windows through B_Sair, so a concrete
// window's own exit handling runs; the print window has no Esc shortcut.
TEST(EscKey, ClosesThroughTheExitButton)
{
    est30::testing::qtApp();
    // The print cases expect the window to stay visible with no click on B_Sair.
    const EscCase cases[] = {
        {Kind::Single, "edtCodigo", true}, {Kind::Single, "edtNome", true}, {Kind::Single, "memo", true},
        {Kind::Single, "grid", true},      {Kind::Consult, "edtCodigo", true}, {Kind::Consult, "memo", true},
        {Kind::Print, "edtNome", false},   {Kind::Print, "edtCodigo", false},  {Kind::Print, "memo", false},
    };
    for (const auto& c : cases) {
        auto window = makeWindow(c.kind);
        est30::testing::showActive(window.get());
        QWidget* focused = window->findChild<QWidget*>(c.focused);
        focused->setFocus(Qt::TabFocusReason);
        // The spy proves that Esc goes through the button's clicked signal rather than hiding the
        // window some other way.
        auto* sair = window->findChild<QToolButton*>("B_Sair");
        QSignalSpy sairClicks(sair, &QToolButton::clicked);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(!window->isVisible(), c.closes) << kindName(c.kind) << " " << c.focused;
        EXPECT_EQ(sairClicks.count(), c.closes ? 1 : 0) << kindName(c.kind) << " " << c.focused;
    }
}

// A concrete window that handles B_Sair itself and refuses to close while
// its data is unsaved.
class GuardedExit : public CriteriaWindow<TF_Single_Form5> {
public:
    // Records every sender and passes to the base handler only once nothing is unsaved, so a first
    // Esc leaves the window open.
    void B_SairClick(QObject* Sender) override
    {
        senders.push_back(Sender);
        if (!unsaved)
            TF_Single_Form5::B_SairClick(Sender);
    }
    bool unsaved = true;
    std::vector<QObject*> senders;
};

TEST(EscKey, RunsTheConcreteWindowsExitHandler)
{
    est30::testing::qtApp();
    // Stack-owned, so this window is destroyed at the end of the test without a unique_ptr.
    GuardedExit window;
    est30::testing::showActive(&window);
    window.edtNome->setFocus();
    QTest::keyClick(window.edtNome, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    // Only the second Esc, sent after this flag is cleared, may close the window.
    window.unsaved = false;
    QTest::keyClick(window.edtNome, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Both presses reach the handler, and the first names B_Sair as its sender, which shows Esc
    // really clicked the button.
    ASSERT_EQ(window.senders.size(), 2u);
    EXPECT_EQ(window.senders[0], window.B_Sair);
}

// findChild<QObject*> also finds non-widgets such as the menu, the action and the print dialog,
// and the windows are never shown for this check.
TEST(ComponentNames, EveryNamedComponentCanBeFound)
{
    est30::testing::qtApp();
    struct NamesCase {
        Kind kind;
        std::vector<const char*> names;
    };
    const NamesCase cases[] = {
        {Kind::Single,
         {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel", "Panel_Separator_1", "B_Sair", "PopupMenu3",
          "Sair1"}},
        {Kind::Consult,
         {"Panel_ToolBar", "ToolBar1", "B_Sair", "Sair1", "ToolButton1", "b_detalhe", "b_grafico", "b_imprime",
          "PrintDialog1", "B_Localiza"}},
        {Kind::Print,
         {"PrintDialog1", "Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "B_Sair", "B_Imprime", "B_Visualiza",
          "Bevel_Panel", "B_Envia", "siLang_F_Print_Form5", "B_Exportar", "ToolButton1"}},
    };
    for (const auto& c : cases) {
        auto window = makeWindow(c.kind);
        for (const char* name : c.names)
            EXPECT_NE(window->findChild<QObject*>(name), nullptr) << kindName(c.kind) << ": " << name;
    }
}

// The window is shown first because isVisible on b_grafico is only meaningful once its window is
// visible. The & in each caption marks the mnemonic letter.
TEST(ConsultWindow, ButtonsTextsAndVisibility)
{
    est30::testing::qtApp();
    TF_Consult_Form5 window;
    est30::testing::showActive(&window);
    struct ButtonCase {
        QToolButton* button;
        const char* caption;
        const char* hint;
        bool visible;
    };
    const ButtonCase cases[] = {
        {window.B_Sair, "&Sair", "Fechar a janela", true},
        {window.B_Localiza, "&Localizar", "Localiza um registro", true},
        {window.b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
        {window.b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
        {window.b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.button->isVisible(), c.visible) << c.caption;
    }
    EXPECT_EQ(window.windowTitle(), "F_Consult_Form5");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The single window's exit hint says "tela" where the consult window's says "janela", so the
    // two hints are checked separately.
    TF_Single_Form5 single;
    EXPECT_EQ(single.B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(single.windowTitle(), QString::fromUtf8("<Inserir um Título>"));
}

// Clicking B_Localiza makes edtCodigo emit OnExit once and leaves focus on the window itself, not
// on another control, with the typed text kept.
TEST(ConsultWindow, LocalizaCommitsTheFocusedBoxAndFocusesNothingElse)
{
    est30::testing::qtApp();
    CriteriaWindow<TF_Consult_Form5> window;
    est30::testing::showActive(&window);
    window.edtCodigo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(window.edtCodigo, "42");
    // The spy is created after the digits are typed, so the count covers only exits caused by the
    // clicks below.
    QSignalSpy exited(window.edtCodigo, &controls::TNumEdit::OnExit);
    QTest::mouseClick(window.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), &window);
    EXPECT_EQ(window.edtCodigo->text(), "42");

    // A box whose range check fails keeps the focus.
    est30::testing::BeepCounter beeps;
    // With the range 1..10, the value 42 fails the check: one beep, the box keeps focus, and
    // OnExit stays at the single emission from the first click.
    window.edtCodigo->SetMinValue(1);
    window.edtCodigo->SetMaxValue(10);
    window.edtCodigo->setFocus(Qt::TabFocusReason);
    window.edtCodigo->setText("42");
    QTest::mouseClick(window.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_TRUE(window.edtCodigo->hasFocus());
    EXPECT_EQ(exited.count(), 1);
}

class ShowCounting : public TF_Single_Form5 {
public:
    // The base FormShow runs first, then the count goes up, so the count follows every call that
    // reaches this override.
    void FormShow(QObject* Sender) override
    {
        TF_Single_Form5::FormShow(Sender);
        ++shows;
    }
    int shows = 0;
};

TEST(SingleWindow, FormShowRunsOnEveryShow)
{
    est30::testing::qtApp();
    ShowCounting window;
    window.show();
    window.hide();
    window.show();
    // Two shows with a hide between give 2, showing that FormShow runs on each show and not only
    // the first.
    EXPECT_EQ(window.shows, 2);
}

TEST(SingleWindow, ContextMenuCarriesTheEscItem)
{
    est30::testing::qtApp();
    TF_Single_Form5 window;
    // The context menu holds exactly one action, Sair1, which carries the Esc shortcut used by the
    // single window.
    ASSERT_EQ(window.PopupMenu3->actions().size(), 1);
    EXPECT_EQ(window.PopupMenu3->actions().front(), window.Sair1);
    EXPECT_EQ(window.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(window.Sair1->text(), "&Sair");
}

}  // namespace
