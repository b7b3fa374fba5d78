#pragma once
// The export operations of the print window, with their questions and
// messages: the spreadsheet layouts, the PDF file, the export window and
// opening a saved spreadsheet.
#include "forms/export/ReportExports.h"
#include "forms/export/SpreadsheetOpener.h"

namespace est30::forms {

class ExportEngine : public ReportExports {
public:
    explicit ExportEngine(SpreadsheetLauncher launcher = SpreadsheetLauncher::system());

    void exportar_relatorio(TF_Print_Form5& form, db::Query& Q_Registro, QObject* ppRelatorio,
                            int32_t NumeroTotalColunas) override;
    void exportar_excel(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho,
                        int32_t NumeroTotalColunas) override;
    void exportar_excel2(TF_Print_Form5& form, db::Query& Q_Registro, const QString& caminho) override;
    void exportar_pdf(TF_Print_Form5& form, QObject* ppRelatorio, const QString& caminho) override;
    void abrir_planilha(TF_Print_Form5& form, const QString& arquivo) override;

private:
    SpreadsheetLauncher launcher_;
};

// Installs ExportEngine as the print window's exporter; returns the previous one.
std::shared_ptr<ReportExports> installExports(SpreadsheetLauncher launcher = SpreadsheetLauncher::system());

}  // namespace est30::forms
