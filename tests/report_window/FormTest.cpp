// The window as the user first sees it: controls, texts, states, tab order,
// the report type and the date-range clicks, driven with the mouse and keys.
#include "PasteRoutes.h"
#include "WindowFixture.h"
#include "forms/Screenshot.h"
#include "report/window/DateBox.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QRadioButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

using namespace est30;
using namespace est30::report_window_test;
using est30::report::DateBox;
using est30::testing::kPasteRoutes;
using est30::testing::PasteRoute;
using est30::testing::pasteBy;

namespace {

// The shared window fixture, unchanged.
class ReportWindowForm : public WindowFixture {};

TEST_F(ReportWindowForm, CaptionSizeAndTheBaseToolBar)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("EST30 - Relatório Produção Bloqueada"));
    // A fixed size, with only the view, print and exit buttons shown.
    EXPECT_EQ(window->size(), QSize(689, 520));
    EXPECT_TRUE(window->B_Visualiza->isVisible());
    EXPECT_TRUE(window->B_Imprime->isVisible());
    EXPECT_TRUE(window->B_Sair->isVisible());
    EXPECT_FALSE(window->B_Exportar->isVisible());
    EXPECT_FALSE(window->B_Envia->isVisible());
}

TEST_F(ReportWindowForm, EveryControlWithItsNameTextAndState)
{
    struct Control {
        const char* name;
        const char* text;  // label/check box text, or the box's text
        bool enabled;
    };
    const Control controls[] = {
        {"lblEmpresa", "Empresa", true},
        {"txtEmpresa", "<Todas>", true},
        {"lblLinhaProducao", "Linha Produção", true},
        {"txtLinhaProducao", "<Todas>", true},
        {"lblDataBloqueio", "Data Bloqueio", true},  // renamed by FormShow
        {"lblDataProducao", "Data Produção", true},
        {"lblDataAbate", "Data Abate", true},
        {"lblCamara", "Câmara", true},
        {"txtCamara", "<Todas>", true},
        {"lblEndereco", "Endereço", true},
        {"txtEndereco", "<Todas>", true},
        {"Label3", "Pallet", true},
        {"txtPallet", "<Todas>", true},
        {"lblOrdemProducao", "Ordem de Produção", true},
        {"txtOrdemProducao", "<Todos>", true},
        {"lblOrdemVenda", "Ordem de Venda", true},
        {"txtOrdemVenda", "<Todos>", true},
        {"lblDestino", "Mercado Destino", true},
        {"txtDestino", "<Todos>", true},
        {"lblRastreabilidade", "Rastreabilidade", true},
        {"lblSIF", "SIF", true},
        {"lblSetorResponsavel", "Setor Responsável", true},
        {"txtSetorResponsavel", "<Todos>", true},
        {"lblMotivoBloqueio", "Motivo Bloqueio", true},
        {"txtMotivoBloqueio", "<Todos>", true},
        {"ckbExibirHistorico", "Exibir Histório Bloqueio/Desbloqueio", true},
    };
    for (const Control& c : controls) {
        QWidget* w = child<QWidget>(QString::fromLatin1(c.name));
        if (!w)
            continue;
        // A widget that is neither a label nor a button is compared as empty text.
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
    }
    // The ten code boxes share one setup: value 0, right-aligned, no decimals or separator, a
    // look-up button, and a bold description label 322 pixels wide.
    for (const QString stem : {"Empresa", "LinhaProducao", "Camara", "Endereco", "Pallet", "OrdemProducao",
                                "OrdemVenda", "Destino", "SetorResponsavel", "MotivoBloqueio"}) {
        // The focused box shows its value for editing.
        if (edt(stem)->hasFocus())
            EXPECT_EQ(edt(stem)->text(), QStringLiteral("0"));
        else
            EXPECT_TRUE(edt(stem)->text().isEmpty()) << stem.toStdString();
        EXPECT_EQ(edt(stem)->Value(), 0) << stem.toStdString();
        EXPECT_EQ(edt(stem)->Alignment(), controls::TNumEdit::taRightJustify);
        EXPECT_EQ(edt(stem)->Decimals(), 0);
        EXPECT_FALSE(edt(stem)->ShowSeparator());
        EXPECT_NE(child<QToolButton>("btn" + stem), nullptr);
        EXPECT_EQ(txt(stem)->width(), 322);
        EXPECT_TRUE(txt(stem)->font().bold());
    }
    // Every date range starts unticked, with both its boxes disabled and empty.
    for (const QString stem : {"DataBloqueio", "DataProducao", "DataAbate"}) {
        EXPECT_FALSE(child<QCheckBox>("ckb" + stem)->isChecked());
        for (const char* end : {"Ini", "Fim"}) {
            auto* box = child<DateBox>("edt" + stem + end);
            EXPECT_FALSE(box->isEnabled()) << stem.toStdString() << end;
            EXPECT_TRUE(box->isEmpty()) << stem.toStdString() << end;
        }
    }
    EXPECT_TRUE(child<QLineEdit>("edtRastreabilidade")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("edtSIF")->text().isEmpty());
    EXPECT_FALSE(window->ckbExibirHistorico->isChecked());
}

TEST_F(ReportWindowForm, TheFormStoresDesbloqueadosAndShowingSelectsBloqueados)
{
    // A form that is never shown keeps report type 1 and the combined blocking/unblocking label.
    report::TF_RProducaoBloqueada hidden(&plant.database());
    EXPECT_EQ(hidden.tipoRelatorio(), 1);
    EXPECT_EQ(hidden.lblDataBloqueio->text(), QStringLiteral("Data Bloqueio/Desbloqueio"));
    // Showing the window switches to type 0 and selects rbBloqueados.
    EXPECT_EQ(window->tipoRelatorio(), 0);
    EXPECT_TRUE(window->rbBloqueados->isChecked());
}

TEST_F(ReportWindowForm, TabWalksTheCriteriaInOrderAndPassesOverTheReportType)
{
    // Ticked ranges, so their date boxes take the focus too.
    for (QCheckBox* c : {window->ckbDataBloqueio, window->ckbDataProducao, window->ckbDataAbate})
        c->setChecked(true);
    // The report type's radio buttons are not in this list, so Tab has to skip them.
    const QStringList expected = {
        "edtEmpresa",         "edtLinhaProducao",   "ckbDataBloqueio",     "edtDataBloqueioIni", "edtDataBloqueioFim",
        "ckbDataProducao",    "edtDataProducaoIni", "edtDataProducaoFim",  "ckbDataAbate",       "edtDataAbateIni",
        "edtDataAbateFim",    "edtCamara",          "edtEndereco",         "edtPallet",          "edtOrdemProducao",
        "edtOrdemVenda",      "edtDestino",         "edtRastreabilidade",  "edtSIF",             "edtSetorResponsavel",
        "edtMotivoBloqueio",  "ckbExibirHistorico",
    };
    window->edtEmpresa->setFocus();
    QStringList walked = {QApplication::focusWidget()->objectName()};
    // One Tab fewer than the list's length, since the first entry is where the walk starts.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(ReportWindowForm, TheReportTypeRenamesTheTwoLabelsOnly)
{
    struct Case {
        // A pointer to member, so each case picks its radio button on the live window.
        QRadioButton* TF_RProducaoBloqueada::*button;
        const char* data;
        const char* motivo;
    };
    // Going to unblocked, back and then to unblocked again checks both directions of the switch.
    const Case cases[] = {
        {&TF_RProducaoBloqueada::rbDesbloqueados, "Data Desbloqueio", "Motivo Desbloqueio"},
        {&TF_RProducaoBloqueada::rbBloqueados, "Data Bloqueio", "Motivo Bloqueio"},
        {&TF_RProducaoBloqueada::rbDesbloqueados, "Data Desbloqueio", "Motivo Desbloqueio"},
    };
    // A reason already described is not checked again.
    window->txtMotivoBloqueio->setText(QStringLiteral("Aguardando laudo"));
    for (const Case& c : cases) {
        QRadioButton* rb = window.get()->*c.button;
        // The click lands near the button's left edge, on its indicator.
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
        EXPECT_EQ(window->lblDataBloqueio->text(), QString::fromUtf8(c.data));
        EXPECT_EQ(window->lblMotivoBloqueio->text(), QString::fromUtf8(c.motivo));
        EXPECT_EQ(window->lblDataProducao->text(), QStringLiteral("Data Produção"));
        // The reason's description stays as it is, because an already described reason is not
        // checked again.
        EXPECT_EQ(window->txtMotivoBloqueio->text(), QStringLiteral("Aguardando laudo"));
    }
    // The printed header follows the last choice.
    EXPECT_EQ(window->headerSnapshot().lblDataBloqueio, QStringLiteral("Data Desbloqueio"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ReportWindowForm, DateRangeClicksOnTheBoxAndOnTheLabel)
{
    // FillDates puts December's first and last day into the boxes instead of clicking.
    enum Click { Box, Label, FillDates };
    struct Case {
        const char* name;
        const char* stem;
        std::vector<Click> clicks;
        bool ticked;
    };
    const Case cases[] = {
        {"box ticks", "DataBloqueio", {Box}, true},
        {"label ticks", "DataProducao", {Label}, true},
        {"label twice unticks", "DataAbate", {Label, Label}, false},
        {"dates cleared on untick", "DataBloqueio", {Box, FillDates, Box}, false},
        {"ticked again: empty and enabled", "DataProducao", {Label, FillDates, Label, Label}, true},
    };
    for (const Case& c : cases) {
        const QString stem = QString::fromLatin1(c.stem);
        auto* check = child<QCheckBox>("ckb" + stem);
        auto* label = child<QLabel>("lbl" + stem);
        auto* ini = child<DateBox>("edt" + stem + "Ini");
        auto* fim = child<DateBox>("edt" + stem + "Fim");
        // Each case starts unticked, with the focus away from the range.
        check->setChecked(false);
        window->edtEmpresa->setFocus();
        for (Click click : c.clicks) {
            // The click lands near the check box's left edge, on its box.
            if (click == Box)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
            else if (click == Label)
                QTest::mouseClick(label, Qt::LeftButton);
            else {
                ini->setDate(QDate(2024, 12, 1));
                fim->setDate(QDate(2024, 12, 31));
            }
        }
        EXPECT_EQ(check->isChecked(), c.ticked) << c.name;
        EXPECT_EQ(ini->isEnabled(), c.ticked) << c.name;
        EXPECT_EQ(fim->isEnabled(), c.ticked) << c.name;
        // The boxes end up empty in every case: unticking clears them, and ticking again does not
        // bring the dates back.
        EXPECT_TRUE(ini->isEmpty()) << c.name;
        EXPECT_TRUE(fim->isEmpty()) << c.name;
        if (c.ticked) {
            // Ticking a range moves the focus to its start date.
            EXPECT_EQ(QApplication::focusWidget(), ini) << c.name;
        }
    }
}

TEST_F(ReportWindowForm, UntickingARangeFromItsDateBoxLeavesTheFocusOnItsOwnCheckBox)
{
    struct Case {
        const char* name;
        bool fromStartDate;  // else from the cold-room box
        bool byLabel;
        const char* focusAfter;
    };
    const Case cases[] = {
        {"label clicked from the start date", true, true, "ckbDataProducao"},
        {"label clicked from elsewhere", false, true, "edtCamara"},
        {"box clicked from the start date", true, false, "ckbDataProducao"},
    };
    for (const Case& c : cases) {
        window->ckbDataProducao->setChecked(false);
        // Clicking the label ticks the range and focuses its start date, as the ASSERT requires
        // before going on.
        QTest::mouseClick(window->lblDataProducao, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), window->edtDataProducaoIni) << c.name;
        // Typing "0112" leaves a partly typed date in the start box.
        QTest::keyClicks(window->edtDataProducaoIni, QStringLiteral("0112"));
        if (!c.fromStartDate)
            focus(window->edtCamara);
        if (c.byLabel)
            QTest::mouseClick(window->lblDataProducao, Qt::LeftButton);
        else
            QTest::mouseClick(window->ckbDataProducao, Qt::LeftButton, {}, QPoint(8, window->ckbDataProducao->height() / 2));
        EXPECT_FALSE(window->ckbDataProducao->isChecked()) << c.name;
        // Unticking from within the range's own start date leaves the focus on its check box.
        // Unticking from elsewhere leaves it where it was.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focusAfter)) << c.name;
    }
}

TEST_F(ReportWindowForm, ADescriptionWiderThanItsLabelEndsInAnEllipsisAndShowsWholeInItsHint)
{
    const QString longReason =
        QString::fromUtf8("Aguardando resultado de análise microbiológica (Salmonella, E. coli e Listeria)");
    const QString shortReason = QString::fromUtf8("Aguardando laudo");
    QLabel* label = window->txtMotivoBloqueio;
    for (const QString& text : {longReason, shortReason}) {
        // What the user sees is what the label shows for the text cut with an
        // ellipsis where it would not fit.
        const bool fits = label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
        const QString shown = fits ? text : label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
        // Only the short reason fits, so both paths are really taken.
        ASSERT_EQ(fits, text == shortReason);
        label->setText(shown);
        // The picture of the text already elided is the expected result of setting the full text.
        const QImage expected = label->grab().toImage();
        label->setText(text);
        EXPECT_EQ(label->grab().toImage(), expected) << text.toStdString();
        QHelpEvent hint(QEvent::ToolTip, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(label, &hint);
        // A hint is given only for a cut text, and then it shows the whole of it.
        EXPECT_EQ(hint.isAccepted(), !fits) << "a hint only for a text cut";
        if (!fits) {
            EXPECT_EQ(QToolTip::text(), text);
        }
    }
    // The printed header still echoes the whole description.
    label->setText(longReason);
    // The header takes the full text set on the label, not its elided picture.
    EXPECT_EQ(window->headerSnapshot().motivoBloqueio.description, longReason);
}

TEST_F(ReportWindowForm, Screenshot)
{
    window->edtCamara->setText(QStringLiteral("12"));
    window->txtCamara->setText(QStringLiteral("Congelados - 12"));
    window->ckbDataProducao->setChecked(true);
    window->edtDataProducaoIni->setDate(QDate(2024, 12, 1));
    window->edtDataProducaoFim->setDate(QDate(2024, 12, 31));
    // Saved under the build directory; a non-empty file is all that is checked.
    const QString path = forms::saveScreenshot(window.get(), QStringLiteral(EST30_BINARY_DIR "/report_window.png"));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

}  // namespace

namespace {

TEST_F(ReportWindowForm, DatesAreTypedIntoTheEmptyBoxes)
{
    struct Case {
        const char* typed;
        QDate expected;
    };
    // A date is accepted typed with or without its slashes.
    const Case cases[] = {
        {"01/12/2024", QDate(2024, 12, 1)},
        {"31122024", QDate(2024, 12, 31)},
    };
    // Clicking the label ticks the slaughter range, which enables its boxes.
    QTest::mouseClick(window->lblDataAbate, Qt::LeftButton);
    for (const Case& c : cases) {
        window->edtDataAbateIni->clear();
        window->edtDataAbateIni->setFocus();
        QTest::keyClicks(window->edtDataAbateIni, QString::fromLatin1(c.typed));
        QTest::keyClick(window->edtDataAbateIni, Qt::Key_Tab);
        EXPECT_EQ(window->edtDataAbateIni->value(), std::optional<QDate>(c.expected)) << c.typed;
        // A complete date moves the focus on to the end date after Tab.
        EXPECT_EQ(QApplication::focusWidget(), window->edtDataAbateFim) << c.typed;
    }
}

// The mask takes any script's digits; typed or pasted, they go in as the
// digits 0 to 9 the date is read in. Kept as they came, a date in Arabic
// digits was told to be no date.
TEST_F(ReportWindowForm, ADateInAnotherScriptsDigitsGoesInAsTheSameDate)
{
    const char16_t* arabic = u"\u0661\u0662\u0660\u0664\u0662\u0660\u0662\u0660";  // 12042020
    const char16_t* devanagari = u"\u0967\u0968\u0966\u096a\u0968\u0966\u0968\u0966";
    QTest::mouseClick(window->lblDataAbate, Qt::LeftButton);
    DateBox* box = window->edtDataAbateIni;
    for (const char16_t* digits : {arabic, devanagari}) {
        const QString typed = QString::fromUtf16(digits);
        box->clear();
        box->setFocus();
        // The caret is put at the start so each digit fills the mask from its first slot.
        box->setCursorPosition(0);
        for (const QChar c : typed) {
            // Key_unknown with text sends a character with no Qt key code, as a keyboard in
            // another layout would.
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // The slashes come from the mask; the digits come out as 0 to 9.
        EXPECT_EQ(box->text(), QStringLiteral("12/04/2020")) << typed.toStdString();
        EXPECT_EQ(box->value(), std::optional<QDate>(QDate(2020, 4, 12))) << typed.toStdString();
        box->clear();
        box->setCursorPosition(0);
        QGuiApplication::clipboard()->setText(typed);
        // The same digits pasted with Ctrl+V must give the same text.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("12/04/2020")) << "pasted " << typed.toStdString();
        // The pasted text must not leave the box marked as holding an invalid date.
        EXPECT_FALSE(box->holdsInvalidDate());
    }
    // Typing on after them is as usual.
    box->clear();
    box->setCursorPosition(0);
    // ASCII digits with one other-script digit among them; the expected date shows it is taken as
    // one of the year's digits.
    QTest::keyClicks(box, "3112");
    // Only a press is sent for this character, and that alone types it.
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(QChar(u'\u0662')), Qt::NoModifier);
    QTest::keyClicks(box, "024");
    EXPECT_EQ(box->value(), std::optional<QDate>(QDate(2024, 12, 31)));
}

TEST_F(ReportWindowForm, AClickIntoADateBoxPastWhatItHoldsTypesOnFromThere)
{
    struct Case {
        const char* name;
        const char* before;  // typed before the click, from the start
        double clickAt;      // where the click lands, as a share of the box's width
        const char* typed;
        const char* after;   // the box's text with its blanks
    };
    // In the last case the caret stays where it was clicked inside a whole date, so the typed
    // digit overwrites a year digit there.
    const Case cases[] = {
        {"empty, clicked in the middle", "", 0.5, "01122024", "01/12/2024"},
        {"empty, clicked at the right end", "", 0.95, "01122024", "01/12/2024"},
        {"half a date, clicked at the right end", "0112", 0.95, "2024", "01/12/2024"},
        {"a whole date, clicked on its year: the caret stays there", "01122024", 0.75, "5", "01/12/2054"},
    };
    QTest::mouseClick(window->lblDataAbate, Qt::LeftButton);
    DateBox* box = window->edtDataAbateIni;
    for (const Case& c : cases) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.before));
        window->edtCamara->setFocus();
        // Where the click lands: the x of the character at that share of the text.
        const int column = static_cast<int>(c.clickAt * box->displayText().size());
        const int x = 4 + box->fontMetrics().horizontalAdvance(box->displayText().left(column));  // frame and margin
        // The x is kept inside the box, three pixels short of its right edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(std::min(x + 2, box->width() - 3), box->height() / 2));
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        // displayText includes the mask's blanks, so any slot left untyped would show in the
        // result.
        EXPECT_EQ(box->displayText(), QString::fromLatin1(c.after)) << c.name;
    }
}

}  // namespace

namespace {

// A free-text criterion compares with what the user typed, and no key types a
// line break: a paste takes the clipboard's first line, whichever way it
// comes. A traceability code copied from a spreadsheet cell ends in "\n",
// and with it the report found no lot.
TEST_F(ReportWindowForm, APasteIntoAFreeTextBoxTakesTheClipboardsFirstLine)
{
    struct Case {
        const char* clipboard;
        const char* before;  // the box's text, wholly selected
        const char* after;
    };
    // The last clipboard holds a Unicode line separator, which ends the first line just as "\n"
    // does.
    const Case cases[] = {
        {"ABC123\n", "", "ABC123"},
        {"ABC123\r\n", "", "ABC123"},
        {"A\tB\r\nC\nD", "x", "A\tB"},  // a row of two cells: its first line, the tab as it stands
        {" 4321 ", "", " 4321 "},        // blanks are typed text too
        {"\nABC", "old", ""},            // an empty first line replaces the selection
        {"SIF 123\u2028x", "", "SIF 123"},
    };
    // Both free-text criteria boxes follow the same paste rule.
    for (const char* name : {"edtRastreabilidade", "edtSIF"}) {
        auto* box = child<QLineEdit>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        focus(box);
        // Every case is pasted by each route kPasteRoutes lists.
        for (PasteRoute route : kPasteRoutes) {
            for (const Case& c : cases) {
                box->setText(QString::fromUtf8(c.before));
                // The whole text is selected, so the paste replaces it rather than adding to it.
                box->selectAll();
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
                // The route number is printed in the failure output to tell the routes apart.
                pasteBy(route, box);
                EXPECT_EQ(box->text(), QString::fromUtf8(c.after)) << name << " " << int(route) << " '" << c.clipboard << "'";
            }
        }
        // Typing around a paste goes on as usual.
        box->clear();
        // "AB" typed, "CD" pasted without its line end, then "E" typed, giving "ABCDE".
        QTest::keyClicks(box, "AB");
        QGuiApplication::clipboard()->setText(QStringLiteral("CD\n"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, "E");
        EXPECT_EQ(box->text(), QStringLiteral("ABCDE")) << name;
    }
}

}  // namespace
