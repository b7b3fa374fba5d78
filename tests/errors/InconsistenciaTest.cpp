/*
 * Tests the window that lists accounting inconsistencies, against the fixture plant with company 1
 * current. Rows are seeded as pending and recorded through the server procedure before the window
 * is built. The tests check the grid's content and layout, and the header lines taken from the
 * current company and date. They also check that a company number out of integer range fails, and
 * the text of the exported PDF report.
 */
#include "ErrorsFixture.h"
#include "db/DbError.h"

#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/Screenshot.h"
#include "forms/ToolGlyphs.h"
#include "reporting/PdfDevice.h"

#include <QDate>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QToolButton>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace est30;
using est30::testing::ErrorsFixture;

namespace {

QString pdfText(const QString& path)
{
    // Runs pdftotext in layout mode and waits with no time limit. If the tool is missing, the
    // output is empty and every text check on it fails.
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString longDescription()
{
    // Appends "palavra1 ", "palavra2 " and so on until the text passes 320 characters. Nine
    // 9-character words and twenty-four 10-character ones reach 321 at palavra33, and FIMDOTEXTO
    // then closes it, well past the grid's 250-character cut.
    QString text;
    for (int i = 1; text.size() <= 320; ++i)
        text += QStringLiteral("palavra%1 ").arg(i);
    return text + QStringLiteral("FIMDOTEXTO");
}

}  // namespace

class InconsistenciaTest : public ErrorsFixture {
protected:
    void registrar()
    {
        // The test below expects this 10/12 entry in row 0 and the 11/12 one in row 1.
        pendente(1, "10/12/2024", 501, "NF Entrada", "000123", longDescription());
        pendente(1, "11/12/2024", 502, "NF Saída", "000124", "Centro de custo inativo.");
        // Records the pending rows as the inconsistencies the window lists.
        db.runScript("BEGIN KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    }
};

TEST_F(InconsistenciaTest, GridCutsTheDescriptionAndCountsTheRows)
{
    registrar();
    errors::TF_ProcessarContabilizacaoInconsistencia w;
    ASSERT_EQ(w.cxGrid1->rowCount(), 2);
    EXPECT_EQ(w.lblTotal->text(), "Total:2");
    // The description column holds only the first 250 characters of the long text.
    EXPECT_EQ(w.cxGrid1->item(0, 5)->text(), longDescription().left(250));
    EXPECT_EQ(w.cxGrid1->item(1, 3)->text(), "NF Saída");
    const QStringList captions = {"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(w.cxGrid1->horizontalHeaderItem(c)->text(), captions[c]);
    EXPECT_EQ(w.windowTitle(), "Inconsistências Contábeis");
}

TEST_F(InconsistenciaTest, TheGridFillsTheWindowBelowTheToolBar)
{
    registrar();
    errors::TF_ProcessarContabilizacaoInconsistencia w;
    const QString path = forms::saveScreenshot(&w, QStringLiteral(EST30_BINARY_DIR "/screenshots/errors_inconsistencia.png"));
    EXPECT_EQ(w.size(), QSize(885, 560));
    const QRect grid(w.cxGrid1->mapTo(&w, QPoint(0, 0)), w.cxGrid1->size());
    const QRect toolBar(w.Panel_ToolBar->mapTo(&w, QPoint(0, 0)), w.Panel_ToolBar->size());
    // Right under the tool bar, across the whole width, down to the footer
    // line at the bottom.
    EXPECT_LE(grid.top() - toolBar.bottom(), 2);
    EXPECT_EQ(grid.width(), w.width());
    // The grid may stop up to 4 pixels above the footer label.
    EXPECT_GE(grid.bottom(), w.height() - w.lblTotal->height() - 4);
    EXPECT_GE(w.lblTotal->mapTo(&w, QPoint(0, 0)).y(), grid.bottom());
    // The picture agrees: under the tool bar the grid's white rows, not the
    // window's grey.
    const QImage shot(path);
    // Both points lie in the grid, one a third of the way down and one 20 pixels above the footer.
    // Equal colours mean the grid's rows fill that space.
    EXPECT_EQ(shot.pixelColor(w.width() / 2, toolBar.bottom() + w.height() / 3).rgb(),
              shot.pixelColor(w.width() / 2, w.height() - w.lblTotal->height() - 20).rgb());
    // The print button has the printer every window shows.
    EXPECT_EQ(w.B_Imprime->icon().pixmap(QSize(16, 16)).toImage(),
              forms::toolGlyph(forms::Glyph::Imprime).pixmap(QSize(16, 16)).toImage());
}

TEST(InconsistenciaTotal, ThousandsAreGrouped)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "Total:0"}, {3, "Total:3"}, {1234, "Total:1.234"}, {1234567, "Total:1.234.567"}};
    for (const auto& c : cases)
        EXPECT_EQ(errors::textoTotal(c.n), c.text);
}

TEST_F(InconsistenciaTest, HeaderLinesFollowTheCurrentCompanyAndServerDate)
{
    const struct {
        int empresa;
        const char* line;
    } cases[] = {{1, "FRIGORíFICO BOI GORDO LTDA"}, {0, "<Todas>"}};
    // The expected period runs from today to today, with the local date standing for the server's.
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    for (const auto& c : cases) {
        // Company 0 gives the "<Todas>" line instead of a name.
        db.runScript(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(%1); END;").arg(c.empresa));
        errors::TF_ProcessarContabilizacaoInconsistencia w;
        EXPECT_EQ(w.sEmpresaContabil, QString::fromUtf8(c.line));
        EXPECT_EQ(w.sPeriodoContabil, hoje + " a " + hoje);
    }
}

TEST_F(InconsistenciaTest, ACompanyPastAnIntegersRangeIsAFailureNotAnotherCompany)
{
    // 2^32 + 1 cut to 32 bits is company 1, whose name the header printed.
    for (const char* empresa : {"4294967297", "-4294967295", "2147483648"}) {
        // 4294967297 and -4294967295 both cut to 1 in 32 bits, and 2147483648 wraps to a negative
        // number. For each, building the window must throw an ORA-01455 error.
        db.runScript(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(%1); END;").arg(QLatin1String(empresa)));
        QString failure;
        try {
            errors::TF_ProcessarContabilizacaoInconsistencia w;
            // Reached only if the window opens; the report then names the company its header
            // showed.
            failure = "opened with " + w.sEmpresaContabil;
        } catch (const db::DbError& e) {
            failure = e.message();
        }
        EXPECT_TRUE(failure.startsWith("ORA-01455")) << empresa << ": " << failure.toStdString();
    }
}

TEST_F(InconsistenciaTest, PrintedReportCarriesTheWholeDescription)
{
    registrar();
    errors::TF_ProcessarContabilizacaoInconsistencia w;
    // Kept in the build folder for a look.
    QDir().mkpath(EST30_BINARY_DIR "/screenshots");
    const QString path = QStringLiteral(EST30_BINARY_DIR "/screenshots/inconsistencias.pdf");
    // The file is kept in the build folder for a look, and the export must return at least 1
    // before its text is read.
    ASSERT_GE(reporting::exportPdf(*w.Relatorio, path), 1);
    const QString text = pdfText(path);
    // simplified() folds the layout's runs of spaces and line breaks into single spaces, so a
    // header label and its value match however pdftotext spaced them.
    const QString flat = text.simplified();
    EXPECT_TRUE(text.contains("Relação Inconsistências Contabilização")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("Empresa: FRIGORíFICO BOI GORDO LTDA")) << qPrintable(text);
    EXPECT_TRUE(flat.contains("Período: " + w.sPeriodoContabil)) << qPrintable(text);
    EXPECT_TRUE(text.contains("10/12/2024"));
    EXPECT_TRUE(text.contains("NF Saída"));
    // Wrapped over several lines, nothing cut: the last word is there and no
    // word is split.
    EXPECT_TRUE(text.contains("FIMDOTEXTO")) << qPrintable(text);
    EXPECT_TRUE(text.contains("palavra30 ") || text.contains("palavra30\n"));
    EXPECT_TRUE(text.contains("Krelo - Sistemas Corporativos - RB"));
    // The footer carries the page number.
    EXPECT_TRUE(flat.contains("Pag.: 1"));
}
