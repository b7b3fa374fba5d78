// The print window as a report window uses it: both buttons bound to one
// handler through the guard, the focused criteria box committed first, a
// second click dropped, failures reported and the guard released.
#include "FormsTestSupport.h"
#include "forms/Guarded.h"
#include "forms/ReportPreviewer.h"
#include "forms/ScriptedMessages.h"
#include "i18n/LanguageDispatcher.h"

#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace est30;
using namespace est30::forms;

namespace {

// A report window in the way the blocked-production window is built: its
// B_VisualizaClick serves both buttons and tells them apart by Sender.
class ReportWindow : public est30::testing::CriteriaWindow<TF_Print_Form5> {
public:
    // Points the base window's print event at this window's handler, the way a report window wires
    // it.
    ReportWindow()
    {
        EventoImprimeFilho = [this](QObject* s) { B_VisualizaClick(s); };
    }

    // Calls the base handler first, then records what the test checks: the sender, the exit count
    // the handler saw, whether the guard was held, and runs onRun last so a test can throw or
    // click from inside the run.
    void B_VisualizaClick(QObject* Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders.push_back(Sender);
        exitsSeenByHandler.push_back(exits);
        guardHeldDuringRun = botaoClicado();
        if (onRun)
            onRun(Sender);
    }

    // One entry for each run that reached the handler, in order.
    std::vector<QObject*> senders;
    // Value of exits at the start of each run, to show that the box's exit handling happened
    // before it.
    std::vector<int> exitsSeenByHandler;
    // Raised by the box's OnExit signal, wired in SetUp.
    int exits = 0;
    bool guardHeldDuringRun = false;
    // Optional extra step for a run; tests use it to fail, to click again or to preview.
    std::function<void(QObject*)> onRun;
};

class PrintWindow : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each time the code box loses focus through its exit handling, the count rises.
        QObject::connect(window.edtCodigo, &controls::TNumEdit::OnExit, [this] { ++window.exits; });
        est30::testing::showActive(&window);
        // The box holds focus before typing, so the keys land in it and a button click has a
        // focused box to commit.
        window.edtCodigo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.edtCodigo, "12");
    }

    ReportWindow window;
    ScriptedMessages messages;
};

TEST_F(PrintWindow, EachButtonReachesTheSharedHandlerAsSender)
{
    struct ButtonCase {
        QToolButton* button;
    };
    // Visualiza is clicked twice, once on each side of Imprime.
    const ButtonCase cases[] = {{window.B_Visualiza}, {window.B_Imprime}, {window.B_Visualiza}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Focus goes back to the box before each click, so each click causes exactly one exit and
        // the count reads 1, 2, 3.
        window.edtCodigo->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(cases[i].button, Qt::LeftButton);
        ASSERT_EQ(window.senders.size(), i + 1);
        EXPECT_EQ(window.senders[i], cases[i].button);
        // The focused box ran its exit handling before the handler started.
        EXPECT_EQ(window.exitsSeenByHandler[i], static_cast<int>(i) + 1);
    }
    // Set by the last run: the guard was held while the handler ran.
    EXPECT_TRUE(window.guardHeldDuringRun);
    // And released once the click returned.
    EXPECT_FALSE(window.botaoClicado());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PrintWindow, ASecondClickDuringARunIsDroppedAfterTheExitCheck)
{
    int exitsBeforeSecondClick = -1;
    // Acts only during the first run; the later clicks are expected to be dropped and never run
    // it.
    window.onRun = [&](QObject*) {
        if (window.senders.size() > 1)
            return;
        // The user goes back into a box and clicks print while the run is on.
        window.edtCodigo->setFocus(Qt::TabFocusReason);
        exitsBeforeSecondClick = window.exits;
        // Two clicks while the first run holds the guard: the first takes focus from the box and
        // so runs its exit, while the second finds no focused box and is dropped without one.
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    };
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(window.senders.size(), 1u);
    EXPECT_EQ(window.exits, exitsBeforeSecondClick + 1);  // checked once, by the first dropped click
    EXPECT_TRUE(messages.shown().empty());                // dropped silently
    EXPECT_FALSE(window.botaoClicado());
    // Once the guard is released the next click runs again.
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(window.senders.size(), 2u);
}

// One way a run can fail, and the box texts the user is expected to see for it.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    QStringList messages;  // what the user sees
};

TEST_F(PrintWindow, AFailingHandlerReleasesTheGuard)
{
    const FailureCase cases[] = {
        {"server error", [] { throw std::runtime_error("ORA-00942: table or view does not exist"); },
         {"ORA-00942: table or view does not exist"}},
        {"silent abort", [] { Abort(); }, {}},
        {"validation", [] {
             // The handler shows its own warning and then aborts silently, so the only box is that
             // warning.
             MessageDialog::warning(QString::fromUtf8("ATENÇÃO! Data inválida. Por favor verifique."));
             Abort();
         },
         {QString::fromUtf8("ATENÇÃO! Data inválida. Por favor verifique.")}},
        {"unknown exception", [] { throw 42; }, {QString::fromUtf8("Erro desconhecido.")}},
    };
    // For each case a failing click, then a plain one; runs grows by 2 because each run is
    // recorded before onRun is called, the failing one included.
    for (const auto& c : cases) {
        messages.clear();
        const size_t runs = window.senders.size();
        // The lambda holds c by reference, which stays valid for both clicks in this pass.
        window.onRun = [&](QObject*) { c.fail(); };
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), c.messages) << c.name;
        EXPECT_FALSE(window.botaoClicado()) << c.name;
        window.onRun = nullptr;
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(window.senders.size(), runs + 2) << c.name << ": the next click runs";
    }
}

TEST_F(PrintWindow, FailuresGoToTheInstalledHookAsTheyWereThrown)
{
    std::vector<QString> seen;
    // exceptionText turns the thrown exception into the text the hook records.
    const auto previous = setExceptionHook([&](std::exception_ptr e) { seen.push_back(exceptionText(e)); });
    window.onRun = [](QObject*) { throw std::runtime_error("falha no servidor"); };
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    window.onRun = [](QObject*) { Abort(); };
    // The Abort is expected to reach no hook, so only the server failure is recorded.
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    setExceptionHook(previous);
    EXPECT_EQ(seen, std::vector<QString>{"falha no servidor"});
    // With a hook installed no box is recorded either.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PrintWindow, AnOutOfRangeBoxKeepsTheFocusAndTheRunGoesOn)
{
    est30::testing::BeepCounter beeps;
    // Allowed range 1 to 10 with 50 typed, so leaving the box is out of range.
    window.edtCodigo->SetMinValue(1);
    window.edtCodigo->SetMaxValue(10);
    window.edtCodigo->setFocus(Qt::TabFocusReason);
    window.edtCodigo->setText("50");
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // One beep for the bad value; the box keeps focus, and the handler still runs once.
    EXPECT_EQ(beeps.count, 1);
    EXPECT_TRUE(window.edtCodigo->hasFocus());
    EXPECT_EQ(window.senders.size(), 1u);
}

TEST(PrintWindowFocus, AfterAMessageBoxTheWindowKeepsTheFocusNotTheFirstBox)
{
    est30::testing::qtApp();
    ReportWindow window;
    est30::testing::showActive(&window);
    // Focus starts in the name box, not the code box.
    window.edtNome->setFocus(Qt::TabFocusReason);
    // Counts any entry into the code box; none is expected when focus comes back.
    QSignalSpy firstEntered(window.edtCodigo, &controls::TNumEdit::OnEnter);
    window.onRun = [](QObject*) {
        // A real modal box, closed as soon as its loop runs.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        MessageDialog::information(QString::fromUtf8("Não existe dados para ser impresso!"));
    };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    QApplication::setActiveWindow(&window);  // the platform gives the window back
    // Lets the activation events from setActiveWindow be handled before focus is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.senders.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), &window);
    // Focus goes to the window itself, and the code box is never entered.
    EXPECT_EQ(firstEntered.count(), 0);
}

TEST_F(PrintWindow, ToolBarOrderAndHiddenButtons)
{
    EXPECT_LT(window.B_Visualiza->x(), window.B_Imprime->x());
    EXPECT_LT(window.B_Imprime->x(), window.B_Sair->x());
    EXPECT_FALSE(window.B_Exportar->isVisible());
    EXPECT_FALSE(window.B_Envia->isVisible());
    // Tool-bar button size and strip height in pixels, as the window lays them out.
    EXPECT_EQ(window.B_Visualiza->size(), QSize(65, 26));
    EXPECT_EQ(window.Panel_ToolBar->height(), 37);
    // Fixed single border.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST_F(PrintWindow, ExitButtonCloses)
{
    QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// Records each report it is given and, when fail is set, throws to show how a failed preview
// reaches the user.
class FakePreviewer : public ReportPreviewer {
public:
    void Execute(QObject* Report) override
    {
        reports.push_back(Report);
        if (fail)
            throw std::runtime_error("falha na visualização");
    }
    std::vector<QObject*> reports;
    bool fail = false;
};

TEST_F(PrintWindow, PreviewHandsTheReportToTheInstalledPreviewer)
{
    QObject report;
    report.setObjectName("ppRelatorio");
    auto fake = std::make_shared<FakePreviewer>();
    // install hands back the previewer it replaces; it is restored at the end of the test.
    const auto previous = ReportPreviewer::install(fake);
    // The preview runs inside the guarded handler, so its failures take the guard's path.
    window.onRun = [&](QObject* sender) { window.Preview(sender, &report); };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(fake->reports.size(), 1u);
    EXPECT_EQ(fake->reports[0], &report);

    fake->fail = true;
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // The previewer's failure ends in the error box and the guard is released.
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("falha na visualização")});
    EXPECT_FALSE(window.botaoClicado());

    // With no previewer installed, a preview is expected to give one error box.
    ReportPreviewer::install(nullptr);
    messages.clear();
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(messages.shown().size(), 1u);  // no previewer: an error, not a crash
    ReportPreviewer::install(previous);
}

TEST_F(PrintWindow, PrintDialogAsksForAPageRange)
{
    EXPECT_TRUE(window.PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange));
    QWidget* shown = nullptr;
    // The timer reads the modal dialog once it opens and rejects it so B_ConfiguraClick returns.
    QTimer::singleShot(0, &window, [&] {
        shown = QApplication::activeModalWidget();
        if (shown)
            static_cast<QDialog*>(shown)->reject();
    });
    window.B_ConfiguraClick(&window);
    // The dialog shown is the window's own PrintDialog1.
    EXPECT_EQ(shown, window.PrintDialog1);
}

// For one language id: the window caption, the four button texts and their tool tips.
struct LanguageCase {
    int language;
    const char* caption;
    const char* visualiza;
    const char* imprime;
    const char* sair;
    const char* envia;
    const char* hintVisualiza;
    const char* hintImprime;
    const char* hintSair;
    const char* hintEnvia;
};

// The table ends on language 1, so the active language is left as later tests expect.
const LanguageCase kLanguages[] = {
    {2, "Reporte", "&Ver", "&Imprime", "&Salir", "&Envia", "Vea el informe en video", "Imprimir el informe",
     "Cierre la ventana", "Enviar correo"},
    {3, "Report", "&View", "&Print", "E&xit", "&Send", "View the report on video", "Print the report",
     "Close the window", "Send E-mail"},
    {1, "Relatorio", "&Visualiza", "&Imprime", "&Sair", "&Envia", "Exibir o relatório em vídeo",
     "Imprimir o relatório", "Fechar a janela", "Enviar E-mail"},
};

TEST(PrintWindowLanguage, SwitchingRetranslatesOpenWindows)
{
    est30::testing::qtApp();
    i18n::LanguageDispatcher dispatcher;
    // Three windows open at once: a plain print window, a report window with its own caption, and
    // a single window.
    TF_Print_Form5 plain;
    ReportWindow report;
    report.setWindowTitle("Janela de teste");
    TF_Single_Form5 single;
    for (const auto& c : kLanguages) {
        dispatcher.SetActiveLanguage(c.language);
        // Retranslation arrives as posted events, so they are handled before any text is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(plain.windowTitle(), QString::fromUtf8(c.caption));
        // The plain window and the report window are expected to get the same button texts.
        for (TF_Print_Form5* w : {static_cast<TF_Print_Form5*>(&plain), static_cast<TF_Print_Form5*>(&report)}) {
            EXPECT_EQ(w->B_Visualiza->text(), QString::fromUtf8(c.visualiza)) << c.language;
            EXPECT_EQ(w->B_Imprime->text(), QString::fromUtf8(c.imprime)) << c.language;
            EXPECT_EQ(w->B_Sair->text(), QString::fromUtf8(c.sair)) << c.language;
            EXPECT_EQ(w->B_Envia->text(), QString::fromUtf8(c.envia)) << c.language;
            EXPECT_EQ(w->B_Visualiza->toolTip(), QString::fromUtf8(c.hintVisualiza)) << c.language;
            EXPECT_EQ(w->B_Imprime->toolTip(), QString::fromUtf8(c.hintImprime)) << c.language;
            EXPECT_EQ(w->B_Sair->toolTip(), QString::fromUtf8(c.hintSair)) << c.language;
            EXPECT_EQ(w->B_Envia->toolTip(), QString::fromUtf8(c.hintEnvia)) << c.language;
            EXPECT_EQ(w->B_Exportar->text(), "E&xportar");  // has no translation
        }
        EXPECT_EQ(report.windowTitle(), "Janela de teste");  // a report window's own caption stays
        EXPECT_EQ(single.B_Sair->text(), "&Sair");           // the base windows carry no translations
        EXPECT_EQ(dispatcher.ActiveLanguage(), c.language);
    }
}

TEST(PrintWindowLanguage, AWindowCreatedInSpanishStartsInSpanish)
{
    est30::testing::qtApp();
    i18n::LanguageDispatcher dispatcher;
    // Switched before the window exists, so the texts come from construction, not from a later
    // change.
    dispatcher.SetActiveLanguage(2);
    TF_Print_Form5 window;
    EXPECT_EQ(window.B_Visualiza->text(), "&Ver");
    EXPECT_EQ(window.windowTitle(), "Reporte");
    dispatcher.SetActiveLanguage(1);
}

TEST(PrintWindowLanguage, OutOfRangeLanguageFallsBackToPortuguese)
{
    est30::testing::qtApp();
    i18n::LanguageDispatcher dispatcher;
    TF_Print_Form5 window;
    // 0, 4 and -1 are out of range; each sits after a 2, so every out-of-range step is a real
    // change away from Spanish.
    for (int language : {2, 0, 2, 4, 2, -1}) {
        dispatcher.SetActiveLanguage(language);
        QCoreApplication::processEvents();
        const bool spanish = language == 2;
        EXPECT_EQ(dispatcher.ActiveLanguage(), spanish ? 2 : 1);
        EXPECT_EQ(window.B_Sair->text(), spanish ? "&Salir" : "&Sair") << language;
    }
    // Names listed in id order: 1 Portuguese, 2 Spanish, 3 English, as the tables above use them.
    EXPECT_EQ(i18n::LanguageDispatcher::languageNames(), (QStringList{"Portuguese", "Spanish", "English"}));
}

}  // namespace
