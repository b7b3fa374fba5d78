#pragma once
// The export window: the user picks the format (Excel or PDF) and the path,
// and saves as often as he likes; a never-shown print window, made with this
// window and released with it, does the writing, so its spreadsheet writer
// (and the empty sheets each save appends) lives as long as this window.
#include "forms/TF_Consult_Form5.h"

#include <cstdint>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace est30::forms {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT

public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox* cxComboFormaExportar = nullptr;  // "Excel" (0), "PDF" (1)
    QFileDialog* SaveDialog1 = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QLabel* Label11 = nullptr;  // "Caminho"
    QLabel* Label1 = nullptr;   // "Formato"

    // Set by exportar_relatorio before the window is shown.
    db::Query* Q_Registro = nullptr;
    QObject* ppRelatorio = nullptr;
    int32_t NumeroTotalColunas = 0;  // kept; the spreadsheet always gets every field

    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;

    // The engine that writes; for tests.
    TF_Print_Form5* engine() const { return engine_.get(); }

private:
    std::unique_ptr<TF_Print_Form5> engine_;
};

// Where a save writes: the path as typed for Excel; for PDF the path with
// ".pdf" appended, whatever extension it already has.
QString caminhoExportado(int formato, const QString& caminho);

}  // namespace est30::forms
