/*
 * Drives the error window's Translate with exceptions built from server-style failure texts and
 * checks what reaches the user: which window appears, the text in its memo, the technical text it
 * keeps, and what the copy action puts on the clipboard. The fixture supplies a database, the list
 * shown of window names that appeared, an onShow hook that gets each dialog while it is up and
 * returns its result code, and helpers to seed and count accounting inconsistencies. A test keeps
 * one TF_Erro for its whole body, so a later Translate call sees the fields an earlier one left
 * behind.
 */
#include "ErrorsFixture.h"

#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/MessageDialog.h"
#include "forms/Screenshot.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

using namespace est30;
using est30::testing::ErrorsFixture;

namespace {

// Translate takes the failure as an exception_ptr, so the text is wrapped in a std::runtime_error;
// toStdString encodes it as UTF-8, which is why the expected texts are built with fromUtf8.
std::exception_ptr failure(const QString& text)
{
    return std::make_exception_ptr(std::runtime_error(text.toStdString()));
}

}  // namespace

class TranslateTest : public ErrorsFixture {
protected:
    // Memo1 and sMensagemTecnica keep their values between Translate calls on this one window.
    errors::TF_Erro window;
};

TEST_F(TranslateTest, OrdinaryFailuresShowTheServersMessage)
{
    // Each case pairs the server's raw text with the memo text expected. ORA-01400 is replaced by
    // the message table's text for that code. The ORA-20001 text carries a lower-case ctb_online,
    // so it stays in the ordinary window and shows the text after "ORA-20001: ".
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"ORA-01400: cannot insert NULL into (\"KRELO_PCP\".\"LOTE\".\"CODIGO\")", "Um campo obrigatório não foi informado."},
        // Only the exact upper-case marker means accounting.
        {"ORA-20001: ctb_online: lançamento sem conta contábil", "ctb_online: lançamento sem conta contábil"},
    };
    for (const auto& c : cases) {
        // Cleared on each pass so that the size check counts only this call's window.
        shown.clear();
        window.Translate(nullptr, failure(QString::fromUtf8(c.raw)));
        ASSERT_EQ(shown.size(), 1u) << c.raw;
        EXPECT_EQ(shown[0], "F_Erro");
        EXPECT_EQ(window.Memo1->toPlainText(), QString::fromUtf8(c.shown));
        // Whatever the memo shows, the technical text is always the raw text unchanged.
        EXPECT_EQ(window.sMensagemTecnica, QString::fromUtf8(c.raw));
    }
}

TEST_F(TranslateTest, CopyBeforeAnyFailureHasTheHeadingsOnly)
{
    // With no failure yet, each empty section still yields one empty line ending in CR LF,
    // followed by the blank separator line: heading, CR LF, CR LF, CR LF, heading, CR LF, CR LF.
    window.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n\r\n");
}

TEST_F(TranslateTest, CopyReportsTheLastOfTwoFailures)
{
    window.Translate(nullptr, failure("ORA-01400: primeira"));
    // The second call replaces both texts from the first call rather than appending to them, so
    // "primeira" must not reach the clipboard.
    window.Translate(nullptr, failure("ORA-00001: unique constraint (KRELO.PK_LOTE) violated"));
    window.Copiarinformaestcnicas1->trigger();
    // The server's message has two lines; the copy breaks them with CR LF
    // like every other line of it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("****** Mensagem Exibida ******\r\n"
                                "Registro duplicado: já existe um registro com esta chave.\r\n"
                                "Verifique os dados informados.\r\n"
                                "\r\n"
                                "****** Mensagem Técnica ******\r\n"
                                "ORA-00001: unique constraint (KRELO.PK_LOTE) violated\r\n"));
}

TEST_F(TranslateTest, UntranslatableFailureShowsTheRawText)
{
    // The connection is gone: the server cannot be asked, the user still
    // reads what happened and nothing propagates.
    db.database().setHandle(nullptr);
    // With the handle gone, the message lookup cannot run. Translate must swallow that and still
    // show exactly one window with the raw text.
    EXPECT_NO_THROW(window.Translate(nullptr, failure("ORA-03113: end-of-file on communication channel")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(window.Memo1->toPlainText(), "ORA-03113: end-of-file on communication channel");
}

TEST_F(TranslateTest, AServerMessageWithoutTextShowsTheRawText)
{
    // The message table has the failure's code, but only blanks for it: an
    // empty window would tell the user nothing at all.
    const char* raw = "ORA-01400: cannot insert NULL into (\"KRELO_PCP\".\"LOTE\".\"CODIGO\")";
    // The table's text is a single blank in one case and newline, tab and blank in the other; both
    // must count as no message.
    for (const char* text : {"' '", "'\n\t '"}) {
        // The UPDATE rewrites the ORA-01400 row in place, so the second pass replaces the first
        // pass's blanks.
        db.runScript(QStringLiteral("UPDATE KRELO.MENSAGEM_ERRO SET MENSAGEM = %1 WHERE CODIGO_ERRO = 'ORA-01400'")
                         .arg(QString::fromLatin1(text)));
        shown.clear();
        window.Translate(nullptr, failure(QString::fromUtf8(raw)));
        ASSERT_EQ(shown.size(), 1u) << text;
        EXPECT_EQ(window.Memo1->toPlainText(), QString::fromUtf8(raw)) << text;
        EXPECT_EQ(window.sMensagemTecnica, QString::fromUtf8(raw)) << text;
    }
}

TEST_F(TranslateTest, HugeAndMarkedUpMessagesShowWholeAsPlainTextAndWrap)
{
    // 256 × 1024 = 262144 letters with no blank, so the line can only wrap if it may break
    // anywhere. The words case is 40000 × 6 = 240000 characters, trimmed to 239999.
    const QString blob = QString(256 * 1024, QLatin1Char('A'));  // a dump: one run, no blank
    const QString words = QStringLiteral("falha ").repeated(40000).trimmed();
    const struct {
        const char* name;
        QString raw;
        QString shown;
        bool anywhere;  // broken anywhere, not at word boundaries
    } cases[] = {
        {"a 256 KB run", "ORA-20001: " + blob, blob, true},
        {"240 KB of words", "ORA-20001: " + words, words, false},
        {"markup", "ORA-20001: <b>Lote</b> <a href=\"x\">bloqueado</a>",
         "<b>Lote</b> <a href=\"x\">bloqueado</a>", false},
    };
    for (const auto& c : cases) {
        QImage picture;
        bool horizontalBar = true;
        // Showing the dialog forces layout and painting, so both the grab and the scroll bar
        // reflect what the user sees. Returning Accepted lets Translate finish normally.
        onShow = [&](QDialog& d) {
            d.show();
            picture = d.grab().toImage();  // laid out and painted as the user sees it
            horizontalBar = window.Memo1->horizontalScrollBar()->isVisible();
            d.hide();
            return int(QDialog::Accepted);
        };
        window.Translate(nullptr, failure(c.raw));
        EXPECT_FALSE(picture.isNull()) << c.name;
        EXPECT_FALSE(horizontalBar) << c.name << ": the lines wrap, nothing to scroll sideways";
        EXPECT_EQ(window.Memo1->toPlainText(), c.shown) << c.name;
        // Only the unbroken run switches the memo to WrapAnywhere. Text with blanks keeps
        // word-boundary breaks, and markup appears literally because the memo holds plain text.
        EXPECT_EQ(window.Memo1->wordWrapMode() == QTextOption::WrapAnywhere, c.anywhere) << c.name;
        EXPECT_EQ(window.sMensagemTecnica, c.raw) << c.name;
    }
}

TEST_F(TranslateTest, EnterInTheMessageAndTheOkButtonCloseTheWindow)
{
    // The two ways to dismiss the window: Return typed in the memo and a click on SpeedButton1.
    const std::vector<std::function<void(errors::TF_Erro&)>> closers = {
        [](errors::TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Return); },
        [](errors::TF_Erro& w) { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); },
    };
    for (const auto& close : closers) {
        int result = -1;
        // The closer runs while the dialog is visible. If the dialog is still visible afterwards,
        // the hook returns -1 instead of the dialog's result.
        onShow = [&](QDialog& d) {
            d.show();
            close(window);
            result = d.result();
            const bool visible = d.isVisible();
            d.hide();
            return visible ? -1 : result;
        };
        window.Translate(nullptr, failure("ORA-01400: x"));
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

TEST_F(TranslateTest, AccountingFailureListsTheRecordedInconsistenciesThenClearsThem)
{
    // Three pending inconsistencies are recorded; the second has the earliest date, so it must be
    // the first grid row.
    pendente(1, "10/12/2024", 501, "NF Entrada", "000123", "Conta contábil não encontrada para o CFOP 1102.");
    pendente(1, "09/12/2024", 502, "NF Saída", "000124", "Centro de custo inativo.");
    pendente(2, "10/12/2024", 503, "Apontamento", "A-9", "Histórico padrão ausente.");
    // These prefilled values prove that the accounting path leaves the exception window's fields
    // alone.
    window.Memo1->setPlainText("anterior");
    window.sMensagemTecnica = "anterior";

    QString total;
    int rows = -1;
    QString firstDate;
    onShow = [&](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if any other dialog arrives here.
        auto& w = dynamic_cast<errors::TF_ProcessarContabilizacaoInconsistencia&>(d);
        total = w.lblTotal->text();
        rows = w.cxGrid1->rowCount();
        firstDate = w.cxGrid1->item(0, 1)->text();
        return int(QDialog::Accepted);
    };
    // The upper-case CTB_ONLINE marker routes the failure to the inconsistency list instead of
    // TF_Erro.
    window.Translate(nullptr, failure("ORA-20100: CTB_ONLINE: lote contábil rejeitado"));

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "F_ProcessarContabilizacaoInconsistencia");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(total, "Total:3");
    EXPECT_EQ(firstDate, "09/12/2024");  // ordered by date, then kind
    // After the list has been shown, both inconsistency tables are emptied.
    EXPECT_EQ(count("krelo_fis.inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(count("krelo_fis.inconsistencia_pendente"), 0);
    // The exception window itself stays as it was.
    EXPECT_EQ(window.Memo1->toPlainText(), "anterior");
    EXPECT_EQ(window.sMensagemTecnica, "anterior");
}

TEST_F(TranslateTest, AccountingFailureWithNothingRecordedShowsNothing)
{
    // The bare marker with no rows recorded opens no window at all.
    window.Translate(nullptr, failure("CTB_ONLINE"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count("krelo_fis.inconsistencia_contabilizacao"), 0);
}

TEST_F(TranslateTest, WindowLooksLikeTheFamilysMessageBox)
{
    QImage picture;
    onShow = [&](QDialog& d) {
        // The dialog is saved as a PNG under the build directory and read back, so the pixels
        // checked are those of the saved file.
        const QString path = QStringLiteral(EST30_BINARY_DIR "/screenshots/erro.png");
        picture = QImage(forms::saveScreenshot(&d, path));
        d.hide();
        return int(QDialog::Accepted);
    };
    window.Translate(nullptr, failure("ORA-01400: cannot insert NULL"));
    ASSERT_FALSE(picture.isNull());
    // In the 479 × 208 window, (40, 100) falls in the left band and (300, 200) near the bottom
    // right. Masking with 0xffffff drops the alpha byte before comparing with white.
    EXPECT_EQ(window.size(), QSize(479, 208));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), "Mensagem");
    const QColor band = picture.pixelColor(40, 100);
    EXPECT_GT(band.blue(), 120);  // the blue band on the left third
    EXPECT_LT(band.red(), 60);
    EXPECT_EQ(picture.pixelColor(300, 200).rgb() & 0xffffff, 0xffffffu);  // white on the right
}
