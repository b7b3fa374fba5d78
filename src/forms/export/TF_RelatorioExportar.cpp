/*
 * The export window: a format choice, a path field that a save dialog can fill, and the save
 * button that runs the export. It owns a TF_Print_Form5 that does the writing, created in the
 * constructor and released in FormDestroy, which the destructor calls. The save click checks the
 * path, builds the target name and calls the Excel or PDF export with what the caller set.
 */
#include "forms/export/TF_RelatorioExportar.h"

#include "forms/Guarded.h"
#include "forms/MessageDialog.h"
#include "forms/TF_Print_Form5.h"
#include "forms/ToolBarStrip.h"
#include "forms/export/ExportTexts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <stdexcept>

namespace est30::forms {

QString caminhoExportado(int formato, const QString& caminho)
{
    // Index 0 (Excel) keeps the path as typed. Any other index appends ".pdf" whatever the path
    // ends with, so "rel" becomes "rel.pdf" and "rel.pdf" becomes "rel.pdf.pdf".
    return formato == 0 ? caminho : caminho + QStringLiteral(".pdf");
}

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    setToolGlyph(B_Localiza, Glyph::Salvar);
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    auto* body = ClientArea();
    cxComboFormaExportar = new QComboBox(body);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // Added only to a name chosen in this dialog that has no suffix, not to a typed path.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    // The dialog itself does not ask about an existing file.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog: the same on every desktop, and offscreen too.
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);

    caminho = new QLineEdit(body);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setMinimumWidth(320);
    b_arquivo = new QToolButton(body);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    b_arquivo->setAutoRaise(true);  // flat
    Label11 = new QLabel(QStringLiteral("Caminho"), body);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setBuddy(caminho);
    Label1 = new QLabel(QStringLiteral("Formato"), body);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(cxComboFormaExportar);

    auto* grid = new QGridLayout(body);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2);
    // Column 1 takes the spare width and row 2 the spare height, so the path field widens and the
    // rows stay at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    setTabOrder(cxComboFormaExportar, caminho);
    setTabOrder(caminho, b_arquivo);

    connectGuarded(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(b_arquivo); });

    // The creation handler's own part (the base ran from the base constructor).
    engine_ = std::make_unique<TF_Print_Form5>();
    engine_->setObjectName(QStringLiteral("F_Print_Form5_Exportar"));
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    guarded([this] { FormDestroy(this); });
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    // Each showing starts on Excel, index 0.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    engine_.reset();
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    // A cancelled dialog leaves the path field as it was.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    // The base handler runs first, even when the path then turns out empty.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Blanks alone name no file the user could find again.
    if (caminho->text().trimmed().isEmpty()) {
        MessageDialog::information(exporttexts::kCaminhoVazio);
        caminho->setFocus();
        return;
    }
    if (!engine_)
        throw std::logic_error("Exportar: the export engine is gone");
    const int formato = cxComboFormaExportar->currentIndex();
    // The emptiness check uses the trimmed text, but the target is built from the text as typed,
    // blanks included.
    const QString alvo = caminhoExportado(formato, caminho->text());
    if (formato == 0) {
        // Only the Excel export needs the query; the PDF is made from the report object alone.
        if (!Q_Registro)
            throw std::logic_error("Exportar: no query to export");
        engine_->exportar_excel2(*Q_Registro, alvo);
    } else {
        engine_->exportar_pdf(ppRelatorio, alvo);
    }
}

}  // namespace est30::forms
