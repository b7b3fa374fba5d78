/*
 * Implements the print window's exports. The spreadsheet and PDF exports check the target first,
 * and exportar_excel and exportar_pdf then ask before replacing a file. Each export writes through
 * a layout or the PDF function and then reports success, plus any sheets the extra rows went to.
 * exportar_relatorio runs the export window modally. installExports makes a new engine the current
 * exporter.
 */
#include "forms/export/ExportEngine.h"

#include "files/TargetCheck.h"
#include "forms/MessageDialog.h"
#include "forms/TF_Print_Form5.h"
#include "forms/export/ExcelLayout.h"
#include "forms/export/Excel2Layout.h"
#include "forms/export/ExportTexts.h"
#include "forms/export/TF_RelatorioExportar.h"
#include "forms/preview/ReportObject.h"
#include "reporting/PdfDevice.h"

#include <QFileInfo>

namespace est30::forms {

namespace {

// False when the file exists and the user keeps it.
bool mayWrite(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return MessageDialog::show(MsgType::Warning, exporttexts::kSobrescrever, {MsgButton::Yes, MsgButton::No}) ==
           MsgButton::Yes;
}

void tellContinuation(const xlsx::ExportedRows& rows)
{
    // Only the sheets after the first are listed. With three data sheets, the second and third are
    // named, joined by commas.
    if (rows.dataSheets.size() > 1)
        MessageDialog::information(exporttexts::kContinuaEm.arg(rows.dataSheets.mid(1).join(QStringLiteral(", "))));
}

}  // namespace

ExportEngine::ExportEngine(SpreadsheetLauncher launcher)
    : launcher_(std::move(launcher))
{
}

void ExportEngine::exportar_relatorio(TF_Print_Form5&, db::Query& Q_Registro, QObject* ppRelatorio,
                                      int32_t NumeroTotalColunas)
{
    // The window is destroyed when exec() returns, so the query and report it points to need only
    // outlive this call.
    const auto window = std::make_unique<TF_RelatorioExportar>();
    window->Q_Registro = &Q_Registro;
    window->ppRelatorio = ppRelatorio;
    window->NumeroTotalColunas = NumeroTotalColunas;
    window->exec();
}

void ExportEngine::exportar_excel(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho,
                                  int32_t NumeroTotalColunas)
{
    // A target that may not be replaced is refused before the question.
    files::checkTarget(caminho);
    if (!mayWrite(caminho))
        return;
    xlsx::ExportedRows rows;
    {
        form.setCursor(Qt::WaitCursor);
        // Unsets the cursor on every way out of the block. This includes an exception from the
        // writer, which this method lets pass on to its caller.
        struct Restore {
            QWidget& w;
            ~Restore() { w.unsetCursor(); }
        } restore{form};
        rows = xlsx::writeExcelWorkbook(Q_Registro, caminho, NumeroTotalColunas);
    }
    tellContinuation(rows);
    MessageDialog::information(exporttexts::kExportadoComSucesso);
}

void ExportEngine::exportar_excel2(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho)
{
    try {
        XlsWorkbook& xls = form.XLS;
        xls.FileName = caminho;
        // The writer's own name for a new sheet: the next free "SheetN".
        xls.emptySheets << QStringLiteral("Sheet%1").arg(xls.emptySheets.size() + 2);
        const xlsx::ExportedRows rows = xlsx::writeRelatorioWorkbook(Q_Registro, caminho, xls.emptySheets);
        tellContinuation(rows);
        if (MessageDialog::showWithCaption(MsgType::Confirmation, exporttexts::kConcluidoTitulo,
                                           exporttexts::kConcluidoPergunta,
                                           {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes)
            form.abrir_planilha(xls.FileName);
    } catch (...) {
        // Every failure here, from the writer or from the dialogs, ends in this one message, and
        // nothing is rethrown.
        MessageDialog::information(exporttexts::kErroAoGerar);
    }
}

void ExportEngine::exportar_pdf(TF_Print_Form5&, QObject* ppRelatorio, const QString& caminho)
{
    // The report is resolved before the target is checked or the user is asked.
    reporting::ReportDefinition& report = ReportObject::of(ppRelatorio);
    // A target that may not be replaced is refused before the question.
    files::checkTarget(caminho);
    if (!mayWrite(caminho))
        return;
    reporting::exportPdf(report, caminho);
    MessageDialog::information(exporttexts::kExportadoComSucesso);
}

void ExportEngine::abrir_planilha(TF_Print_Form5&, const QString& arquivo)
{
    abrirPlanilha(arquivo, launcher_);
}

std::shared_ptr<ReportExports> installExports(SpreadsheetLauncher launcher)
{
    return ReportExports::install(std::make_shared<ExportEngine>(std::move(launcher)));
}

}  // namespace est30::forms
