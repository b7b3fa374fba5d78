#pragma once
// Base of every report window: the tool bar (view, print, hidden export and
// send, exit), the guard that commits the focused control and drops a second
// click while a run is under way, Enter as a focus move, the translated
// tool-bar texts, a printer dialog and the preview entry point.
//
// A derived window supplies its handlers either by overriding
// B_VisualizaClick / B_ImprimeClick or by assigning EventoVisualizaFilho /
// EventoImprimeFilho in its constructor (both buttons may share one handler,
// which tells them apart by Sender). Either way the guard stays in front.
#include "forms/FormBase.h"
#include "forms/export/ReportExports.h"

#include <QPrinter>

#include <functional>

class QBoxLayout;
class QFrame;
class QPrintDialog;
class QToolButton;

namespace est30::forms {

class TranslationLink;

class TF_Print_Form5 : public FormBase {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject* Sender)>;

    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    QPrintDialog* PrintDialog1 = nullptr;
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QToolButton* B_Envia = nullptr;  // hidden, no handler
    TranslationLink* siLang_F_Print_Form5 = nullptr;
    QToolButton* B_Exportar = nullptr;  // hidden, no handler, not translated
    QFrame* ToolButton1 = nullptr;

    // Where a derived window puts its criteria controls.
    QWidget* ClientArea() const { return clientArea_; }

    virtual void ToolButton6Click(QObject* Sender);  // closes; not bound here
    virtual void B_ConfiguraClick(QObject* Sender);  // printer choice and page range; not bound here
    virtual void B_SairClick(QObject* Sender);
    // Runs from the constructor; a derived window's constructor comes after it.
    virtual void FormCreate(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void FormShow(QObject* Sender) override;
    virtual void B_VisualizaClick(QObject* Sender);  // empty here
    virtual void B_ImprimeClick(QObject* Sender);    // empty here

    // Shows a report in the preview window, modally. Sender is not used.
    void Preview(QObject* Sender, QObject* Report);

    // The exports, carried out by what installExports() put in place:
    // the export window over a query and a report; the query's fields 1 to
    // N (0 = all) by their texts, asking before overwriting; every field by
    // its data type into the writer's workbook XLS, every failure ending in
    // one message; the report as a PDF file; a saved spreadsheet opened.
    void exportar_relatorio(db::Query& Q_Registro, QObject* ppRelatorio, int32_t NumeroTotalColunas);
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int32_t NumeroTotalColunas);
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    void exportar_pdf(QObject* ppRelatorio, const QString& caminho);
    void abrir_planilha(const QString& arquivo);

    // The spreadsheet writer's workbook, kept from save to save.
    XlsWorkbook XLS;

    bool botaoClicado() const { return BotaoClicado; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

    bool BotaoClicado = false;  // true while a guarded handler runs
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;

private:
    void VisualizaClickProtegido(QObject* Sender);
    void ImprimeClickProtegido(QObject* Sender);
    void runProtected(const NotifyEvent& handler, QObject* Sender);
    void retranslate();

    QWidget* clientArea_ = nullptr;
    QPrinter printer_;
    QString baseCaption_;  // the caption this class set last; a derived caption is left alone
};

}  // namespace est30::forms
