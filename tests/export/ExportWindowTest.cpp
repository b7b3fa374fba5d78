// The export window driven as a user drives it: keys and clicks offscreen,
// the save dialog answered by a timer, files checked on disk.
#include "ExportFixture.h"
#include "forms/export/ExportTexts.h"
#include "forms/Screenshot.h"
#include "forms/export/TF_RelatorioExportar.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace est30;
using namespace est30::testing;
using forms::MsgButton;
using forms::TF_RelatorioExportar;
namespace texts = forms::exporttexts;

namespace {

// Each test gets a fresh export window, wired to the fixture's query and report with
// NumeroTotalColunas set to 3, and shown active so that keys and focus reach it.
class ExportWindow : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        window = std::make_unique<TF_RelatorioExportar>();
        window->Q_Registro = &query;
        window->ppRelatorio = report.get();
        window->NumeroTotalColunas = 3;
        showActive(window.get());
    }

    // Replaces the path by keystrokes. Select all and Delete clear it first, so typing an empty
    // string leaves the field empty instead of untouched.
    void typePath(const QString& text)
    {
        window->caminho->setFocus();
        window->caminho->selectAll();
        QTest::keyClick(window->caminho, Qt::Key_Delete);
        QTest::keyClicks(window->caminho, text);
    }
    // Home goes to the first item and each Down moves one further, the way a user would pick it;
    // the assertion stops the test if the combo did not follow.
    void chooseFormat(int index)
    {
        window->cxComboFormaExportar->setFocus();
        QTest::keyClick(window->cxComboFormaExportar, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(window->cxComboFormaExportar, Qt::Key_Down);
        ASSERT_EQ(window->cxComboFormaExportar->currentIndex(), index);
    }
    void clickSave() { QTest::mouseClick(window->B_Localiza, Qt::LeftButton); }

    std::unique_ptr<TF_RelatorioExportar> window;
};

// Fixes the object names, texts and format items a user sees. With DontConfirmOverwrite, the
// dialog itself asks nothing when the chosen file exists.
TEST_F(ExportWindow, ComponentsAndToolBar)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Exportar"));
    for (const char* name : {"cxComboFormaExportar", "SaveDialog1", "caminho", "b_arquivo", "Label11", "Label1"})
        EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window->B_Localiza->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(window->B_Localiza->toolTip(), QStringLiteral("Salvar"));
    EXPECT_TRUE(window->B_Localiza->isVisible());
    EXPECT_FALSE(window->b_detalhe->isVisible());
    EXPECT_FALSE(window->b_imprime->isVisible());
    EXPECT_FALSE(window->b_grafico->isVisible());
    EXPECT_EQ(window->Label11->text(), QStringLiteral("Caminho"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Formato"));
    EXPECT_EQ(window->cxComboFormaExportar->count(), 2);
    EXPECT_EQ(window->cxComboFormaExportar->itemText(0), QStringLiteral("Excel"));
    EXPECT_EQ(window->cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));
    EXPECT_EQ(window->SaveDialog1->defaultSuffix(), QStringLiteral("xlsx"));
    EXPECT_TRUE(window->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
}

// Showing the window again puts the format back on the first item, Excel, even after PDF was
// chosen.
TEST_F(ExportWindow, ShowingItSelectsExcel)
{
    window->hide();
    window->cxComboFormaExportar->setCurrentIndex(1);
    showActive(window.get());
    EXPECT_EQ(window->cxComboFormaExportar->currentIndex(), 0);
}

TEST_F(ExportWindow, AnEmptyPathIsToldAndTheFocusGoesBackToIt)
{
    // Blanks alone are no path either: they would name a file of blanks in
    // whatever folder the program runs in.
    for (const char* typed : {"", "   "}) {
        messages.clear();
        typePath(QString::fromLatin1(typed));
        // Focus is moved away first, so the check below proves the window puts it back on the path
        // field.
        window->cxComboFormaExportar->setFocus();
        clickSave();
        EXPECT_EQ(messages.texts(), QStringList{texts::kCaminhoVazio}) << "'" << typed << "'";
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown()[0].type, forms::MsgType::Information);
        EXPECT_EQ(QApplication::focusWidget(), window->caminho);
        EXPECT_EQ(window->caminho->text(), QString::fromLatin1(typed)) << "what was typed stays";
    }
    // Neither rejected path may leave any file in the test folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

// Excel writes the name as typed, so rel gives a file with no extension and rel.xlsx must not
// appear. PDF adds .pdf after whatever was typed, even after .xlsx.
TEST_F(ExportWindow, ThePathRuleOfEachFormat)
{
    struct Case {
        int format;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {0, "rel", "rel"},
        {1, "rel", "rel.pdf"},
        {1, "planilha.xlsx", "planilha.xlsx.pdf"},
        {0, "dados.xlsx", "dados.xlsx"},
    };
    for (const Case& c : cases) {
        messages.clear();
        messages.answer(MsgButton::No);  // no look at the spreadsheet
        chooseFormat(c.format);
        typePath(path(QString::fromLatin1(c.typed)));
        clickSave();
        const QString written = path(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFile::exists(written)) << c.written;
        // An Excel save is checked by reading the workbook back; a PDF save by the success message
        // alone.
        if (c.format == 0)
            EXPECT_EQ(readWorkbook(written).sheet(0).name, QStringLiteral("Relatório")) << c.written;
        else
            EXPECT_EQ(messages.texts(), QStringList{texts::kExportadoComSucesso}) << c.written;
        EXPECT_TRUE(window->isVisible()) << "the window stays open";
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("rel.xlsx"))));
}

// Two saves from one window go into one file: one save gives Relatório and Sheet2, and the second
// adds Sheet3 instead of replacing the file. Each save is answered No once, and the engine keeps
// the file name.
TEST_F(ExportWindow, SavesFromOneWindowShareTheWorkbook)
{
    typePath(path(QStringLiteral("duas.xlsx")));
    messages.answer(MsgButton::No);
    messages.answer(MsgButton::No);
    clickSave();
    clickSave();
    EXPECT_EQ(readWorkbook(path(QStringLiteral("duas.xlsx"))).names(),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
    EXPECT_EQ(window->engine()->XLS.FileName, path(QStringLiteral("duas.xlsx")));
}

// The name is typed from a zero-delay timer that fires once the click has opened the dialog. The
// dialog's default suffix turns escolhido into escolhido.xlsx in the path field.
TEST_F(ExportWindow, TheSaveDialogFillsThePathWithTheDefaultExtension)
{
    window->SaveDialog1->setDirectory(dir.path());
    QTimer::singleShot(0, window.get(), [&] {
        // The dialog's name field is found by its object name; a failed ASSERT here ends only the
        // lambda.
        auto* name = window->SaveDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("escolhido"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(window->b_arquivo, Qt::LeftButton);
    EXPECT_EQ(window->caminho->text(), path(QStringLiteral("escolhido.xlsx")));
}

// Escape sent from the timer cancels the dialog, and the typed path must be left as it was.
TEST_F(ExportWindow, CancellingTheSaveDialogKeepsThePath)
{
    typePath(QStringLiteral("antes"));
    QTimer::singleShot(0, window.get(), [&] { QTest::keyClick(window->SaveDialog1, Qt::Key_Escape); });
    QTest::mouseClick(window->b_arquivo, Qt::LeftButton);
    EXPECT_EQ(window->caminho->text(), QStringLiteral("antes"));
}

// Saves a picture of the window with a sample path filled in; only a nonempty file is required.
TEST_F(ExportWindow, Screenshot)
{
    window->caminho->setText(QStringLiteral("/home/planta/relatorios/bloqueados.xlsx"));
    const QString path = forms::saveScreenshot(window.get(), QStringLiteral(EST30_BINARY_DIR "/export_window.png"));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// Escape in the path field closes the window.
TEST_F(ExportWindow, EscClosesIt)
{
    window->caminho->setFocus();
    QTest::keyClick(window->caminho, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ExportWindow, ExportarRelatorioShowsItModallyWithItsFields)
{
    // The fixture's window is removed, so the only export window found later is the one
    // exportar_relatorio creates.
    window.reset();
    bool seen = false;
    bool closedByEsc = false;
    QTimer poll;
    int tries = 0;
    // exportar_relatorio blocks in a modal loop. This 10 ms poll runs inside it, looks for the
    // visible export window and gives up after 200 tries. Once found, it checks the wiring, types
    // a path, answers No, saves and presses Escape.
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        TF_RelatorioExportar* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TF_RelatorioExportar*>(w); x && x->isVisible())
                shown = x;
        if (!shown) {
            if (++tries > 200)
                poll.stop();
            return;
        }
        poll.stop();
        seen = true;
        EXPECT_TRUE(shown->isModal());
        EXPECT_EQ(shown->Q_Registro, &query);
        EXPECT_EQ(shown->ppRelatorio, report.get());
        EXPECT_EQ(shown->NumeroTotalColunas, 3);
        shown->activateWindow();
        shown->caminho->setFocus();
        QTest::keyClicks(shown->caminho, path(QStringLiteral("modal")));
        messages.answer(MsgButton::No);
        QTest::mouseClick(shown->B_Localiza, Qt::LeftButton);
        QTest::keyClick(shown->caminho, Qt::Key_Escape);
        closedByEsc = !shown->isVisible();
        if (!closedByEsc)
            shown->close();  // never leave the modal loop hanging
    });
    poll.start(10);
    // Returns only after the dialog is closed, by Escape or by the close() in the poll.
    form.exportar_relatorio(query, report.get(), 3);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(closedByEsc);
    // 3 was passed as the column count, yet the header row of the saved sheet must have 5 cells.
    EXPECT_EQ(readWorkbook(path(QStringLiteral("modal"))).sheet(0).row(1).size(), 5) << "every field, whatever N";
    // Once exportar_relatorio has returned, no export window may remain among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_RelatorioExportar*>(w), nullptr) << "released when closed";
}

}  // namespace
