#pragma once
// The EST30 criteria window: fifteen criteria and two options on the print
// window. The ten code criteria share one exit, one key and one button
// handler and find their partner controls by name (kind + stem).
#include "db/Value.h"
#include "forms/TF_Print_Form5.h"
#include "lookup/pgStyle.h"
#include "report/ReportHeaderSnapshot.h"

#include "db/Database.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressDialog;
class QRadioButton;
class QToolButton;

namespace est30::controls {
class TNumEdit;
}
namespace est30::db {
class Query;
}
namespace est30::lookup {
class TF_PesquisaGlobal5;
}
namespace est30::reporting {
class ReportDefinition;
}

namespace est30::report {

class DateBox;
class ProducaoBloqueadaReport;
struct ReportCriteria;

class TF_RProducaoBloqueada : public forms::TF_Print_Form5 {
    Q_OBJECT

public:
    // The look-up dialog as the window calls it (F_PesquisaGlobal5.Open).
    using Pesquisa = std::function<db::Value(const QString& SQL, int ResultField, int DefaultField,
                                             int DefaultOperator, lookup::pgStyle Style, const QString& OrderField)>;
    // The printer path of a run (DeviceType "Printer" + Print).
    using Impressora = std::function<void(reporting::ReportDefinition& report)>;

    // database: "Data_Base" (not owned). pesquisa: the module's shared
    // look-up dialog; without one the window makes its own when first needed.
    // Both may go before the window does (LibExit with the window open):
    // what then needs them shows a message instead.
    explicit TF_RProducaoBloqueada(db::Database* database, lookup::TF_PesquisaGlobal5* pesquisa = nullptr,
                                   QWidget* parent = nullptr);
    ~TF_RProducaoBloqueada() override;

    // Seams: another look-up, another printer, the progress box's delay.
    void setPesquisa(Pesquisa pesquisa) { pesquisa_ = std::move(pesquisa); }
    void setImpressora(Impressora impressora) { impressora_ = std::move(impressora); }
    void setProgressDelayMs(int ms) { progressDelayMs_ = ms; }
    void setProgressShown(std::function<void(QProgressDialog&)> hook) { progressShown_ = std::move(hook); }

    // Controls, by the names the handlers look them up with.
    QLabel* lblEmpresa = nullptr;
    controls::TNumEdit* edtEmpresa = nullptr;
    QToolButton* btnEmpresa = nullptr;
    QLabel* txtEmpresa = nullptr;
    QLabel* lblLinhaProducao = nullptr;
    controls::TNumEdit* edtLinhaProducao = nullptr;
    QToolButton* btnLinhaProducao = nullptr;
    QLabel* txtLinhaProducao = nullptr;
    QLabel* lblDataBloqueio = nullptr;
    QCheckBox* ckbDataBloqueio = nullptr;
    DateBox* edtDataBloqueioIni = nullptr;
    DateBox* edtDataBloqueioFim = nullptr;
    QLabel* lblDataProducao = nullptr;
    QCheckBox* ckbDataProducao = nullptr;
    DateBox* edtDataProducaoIni = nullptr;
    DateBox* edtDataProducaoFim = nullptr;
    QLabel* lblDataAbate = nullptr;
    QCheckBox* ckbDataAbate = nullptr;
    DateBox* edtDataAbateIni = nullptr;
    DateBox* edtDataAbateFim = nullptr;
    QLabel* lblCamara = nullptr;
    controls::TNumEdit* edtCamara = nullptr;
    QToolButton* btnCamara = nullptr;
    QLabel* txtCamara = nullptr;
    QLabel* lblEndereco = nullptr;
    controls::TNumEdit* edtEndereco = nullptr;
    QToolButton* btnEndereco = nullptr;
    QLabel* txtEndereco = nullptr;
    QLabel* Label3 = nullptr;
    controls::TNumEdit* edtPallet = nullptr;
    QToolButton* btnPallet = nullptr;
    QLabel* txtPallet = nullptr;
    QLabel* lblOrdemProducao = nullptr;
    controls::TNumEdit* edtOrdemProducao = nullptr;
    QToolButton* btnOrdemProducao = nullptr;
    QLabel* txtOrdemProducao = nullptr;
    QLabel* lblOrdemVenda = nullptr;
    controls::TNumEdit* edtOrdemVenda = nullptr;
    QToolButton* btnOrdemVenda = nullptr;
    QLabel* txtOrdemVenda = nullptr;
    QLabel* lblDestino = nullptr;
    controls::TNumEdit* edtDestino = nullptr;
    QToolButton* btnDestino = nullptr;
    QLabel* txtDestino = nullptr;
    QLabel* lblRastreabilidade = nullptr;
    QLineEdit* edtRastreabilidade = nullptr;
    QLabel* lblSIF = nullptr;
    QLineEdit* edtSIF = nullptr;
    QLabel* lblSetorResponsavel = nullptr;
    controls::TNumEdit* edtSetorResponsavel = nullptr;
    QToolButton* btnSetorResponsavel = nullptr;
    QLabel* txtSetorResponsavel = nullptr;
    QLabel* lblMotivoBloqueio = nullptr;
    controls::TNumEdit* edtMotivoBloqueio = nullptr;
    QToolButton* btnMotivoBloqueio = nullptr;
    QLabel* txtMotivoBloqueio = nullptr;
    QGroupBox* rgTipoRelatorio = nullptr;
    QRadioButton* rbBloqueados = nullptr;
    QRadioButton* rbDesbloqueados = nullptr;
    QCheckBox* ckbExibirHistorico = nullptr;

    db::Query& Q_Relatorio() { return *qRelatorio_; }

    // 0 "Bloqueados", 1 "Desbloqueados".
    int tipoRelatorio() const;
    void setTipoRelatorio(int index);

    // The criteria as the run reads them, and what the header echoes.
    ReportCriteria criteria() const;
    ReportHeaderSnapshot headerSnapshot() const;

    void FormShow(QObject* Sender) override;
    void ckbDataClick(QObject* Sender);
    void lblDataClick(QObject* Sender);
    void rgTipoRelatorioPropertiesChange(QObject* Sender);
    void btnClick(QObject* Sender);
    void edtExit(QObject* Sender);
    void edtKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_VisualizaClick(QObject* Sender) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void bindHandlers();
    void AbrirPesquisa(QToolButton* button, const QString& query);
    void ValidarCampo(controls::TNumEdit* box, const QString& statement);
    void imprimir(reporting::ReportDefinition& report);
    db::Value abrirPesquisa(const QString& sql);
    // "Data_Base", or the message and a silent abort when it is gone.
    db::Database& banco();
    template <typename T>
    T* partner(const char* kind, const QString& stem, const char* suffix = "") const;

    db::DatabaseGuard database_;
    QPointer<lookup::TF_PesquisaGlobal5> pesquisaDialog_;
    bool pesquisaPropria_ = false;
    Pesquisa pesquisa_;
    Impressora impressora_;
    int progressDelayMs_ = 1000;
    std::function<void(QProgressDialog&)> progressShown_;
    QButtonGroup* tipoGroup_ = nullptr;
    std::unique_ptr<db::Query> qRelatorio_;
    std::unique_ptr<ProducaoBloqueadaReport> relatorio_;
};

}  // namespace est30::report
