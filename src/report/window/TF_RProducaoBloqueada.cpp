/*
 * Runs the criteria window of the blocked or unblocked production report. On exit, each code box
 * is checked against the database and gets its description. A box can also be filled from a
 * look-up dialog, through its button or the F3 key. Handlers find a box's partner controls by
 * building a name from a kind prefix and the shared stem. Preview and Print both assemble the
 * statement from the criteria into qRelatorio_ and open it under a progress box. They then hand
 * the rows and a header snapshot to ProducaoBloqueadaReport and close both queries when done.
 */
#include "report/window/TF_RProducaoBloqueada.h"

#include "controls/TNumEdit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/ExceptionHook.h"
#include "forms/Guarded.h"
#include "forms/MessageDialog.h"
#include "forms/ModuleBusy.h"
#include "forms/ModuleTexts.h"
#include "forms/SilentAbort.h"
#include "forms/preview/ReportObject.h"
#include "i18n/ModuleText.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/WaitCursor.h"
#include "report/CriterionStatements.h"
#include "report/ProducaoBloqueadaReport.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"
#include "report/window/CriterionStem.h"
#include "report/window/DateBox.h"
#include "report/window/RunProgress.h"
#include "reporting/PrinterDevice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>

#include <stdexcept>

namespace est30::report {

// pesquisaPropria_ records that no shared dialog was given, so abrirPesquisa may create its own. A
// shared dialog that later disappears leads to a message and an abort instead.
TF_RProducaoBloqueada::TF_RProducaoBloqueada(db::Database* database, lookup::TF_PesquisaGlobal5* pesquisa,
                                             QWidget* parent)
    : forms::TF_Print_Form5(parent), database_(database), pesquisaDialog_(pesquisa), pesquisaPropria_(pesquisa == nullptr)
{
    setObjectName(QStringLiteral("F_RProducaoBloqueada"));
    setWindowTitle(QStringLiteral("EST30 - Relatório Produção Bloqueada"));
    resize(689, 520);
    buildControls();
    bindHandlers();

    // The query is made after the controls and keeps reportTemplateLines() as its text.
    // B_VisualizaClick reads that text back through SQL() as the input of each assembly.
    qRelatorio_ = std::make_unique<db::Query>(database);
    qRelatorio_->setUnidirectional(true);
    qRelatorio_->setSQL(reportTemplateLines());
}

TF_RProducaoBloqueada::~TF_RProducaoBloqueada()
{
    // A box losing the focus while the window goes away checks nothing.
    for (controls::TNumEdit* edit : findChildren<controls::TNumEdit*>())
        edit->disconnect(this);
    // The report reads the query: it goes first.
    relatorio_.reset();
    qRelatorio_.reset();
}

// Throws logic_error when no child has the built name. Every name asked for must therefore match
// one that buildControls gives, such as edtDataBloqueioIni for kind "edt", stem "DataBloqueio" and
// suffix "Ini".
template <typename T>
T* TF_RProducaoBloqueada::partner(const char* kind, const QString& stem, const char* suffix) const
{
    T* w = findChild<T*>(partnerName(kind, stem) + QString::fromLatin1(suffix));
    if (!w)
        throw std::logic_error("no control " + (partnerName(kind, stem) + QString::fromLatin1(suffix)).toStdString());
    return w;
}

// Reads the type from the radio buttons: 1 only when Desbloqueados is checked, and 0 otherwise.
int TF_RProducaoBloqueada::tipoRelatorio() const
{
    return rbDesbloqueados->isChecked() ? 1 : 0;
}

// Any index other than 1 selects Bloqueados. Checking a radio button fires the button group's
// idToggled, which relabels the captions.
void TF_RProducaoBloqueada::setTipoRelatorio(int index)
{
    (index == 1 ? rbDesbloqueados : rbBloqueados)->setChecked(true);
}

void TF_RProducaoBloqueada::FormShow(QObject* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // buildControls leaves Desbloqueados checked, so this switch fires idToggled and sets the
    // captions to their Bloqueio texts on every show.
    setTipoRelatorio(0);
}

// Runs on each toggle of a range check box, including toggles made in code by lblDataClick.
void TF_RProducaoBloqueada::ckbDataClick(QObject* Sender)
{
    auto* check = qobject_cast<QCheckBox*>(Sender);
    const QString stem = stemOf(check->objectName());
    auto* ini = partner<DateBox>("edt", stem, "Ini");
    auto* fim = partner<DateBox>("edt", stem, "Fim");
    const bool on = check->isChecked();
    // A disabled box hands the focus on to the next range's controls; the
    // user acted on this range, so its check box takes it.
    if (!on && (ini->hasFocus() || fim->hasFocus()))
        check->setFocus(Qt::OtherFocusReason);
    // Both dates are emptied on every toggle, so a range switched off and on again starts blank.
    ini->clear();
    ini->setEnabled(on);
    fim->clear();
    fim->setEnabled(on);
    // Focus moves into the range only when it is switched on and the start box is on screen.
    if (on && ini->isVisible() && ini->isEnabled())
        ini->setFocus(Qt::OtherFocusReason);
}

void TF_RProducaoBloqueada::lblDataClick(QObject* Sender)
{
    auto* check = partner<QCheckBox>("ckb", stemOf(Sender->objectName()));
    check->setChecked(!check->isChecked());  // runs ckbDataClick
}

// Only the two captions change: "Data Bloqueio" becomes "Data Desbloqueio" and "Motivo Bloqueio"
// becomes "Motivo Desbloqueio". The printed header copies whatever they read.
void TF_RProducaoBloqueada::rgTipoRelatorioPropertiesChange(QObject*)
{
    const bool bloqueados = tipoRelatorio() == 0;
    lblDataBloqueio->setText(bloqueados ? QStringLiteral("Data Bloqueio") : QStringLiteral("Data Desbloqueio"));
    lblMotivoBloqueio->setText(bloqueados ? QStringLiteral("Motivo Bloqueio") : QStringLiteral("Motivo Desbloqueio"));
}

db::Database& TF_RProducaoBloqueada::banco()
{
    // database_ is a guard whose pointer becomes null once the database has gone. The header's
    // description of banco() gives the message and a silent abort for that case.
    db::Database* database = database_.get();
    if (!database) {
        forms::MessageDialog::warning(i18n::moduleText(forms::kModuloFinalizado));
        forms::Abort();
    }
    return *database;
}

void TF_RProducaoBloqueada::btnClick(QObject* Sender)
{
    auto* button = qobject_cast<QToolButton*>(Sender);
    // The result is not used: the call only stops the look-up early when the database has gone.
    banco();
    // The look-up statement is built from the current Empresa and Câmara values and the report
    // type. A button's list can therefore depend on what those boxes hold when it is clicked.
    const CriterionContext context{double(edtEmpresa->Value()), double(edtCamara->Value()), tipoRelatorio()};
    AbrirPesquisa(button, lookupStatement(stemOf(button->objectName()), context));
}

// Chooses the source in order: the injected pesquisa_ first, then the shared or own dialog. The
// arguments 1, 2, 3, word search and an empty order field are the same on both paths.
db::Value TF_RProducaoBloqueada::abrirPesquisa(const QString& sql)
{
    if (pesquisa_)
        return pesquisa_(sql, 1, 2, 3, lookup::pgWordSearch, QString());
    if (!pesquisaDialog_) {
        // The module's shared dialog went with LibExit: nothing to search with.
        if (!pesquisaPropria_) {
            forms::MessageDialog::warning(i18n::moduleText(forms::kModuloFinalizado));
            forms::Abort();
        }
        // Created only when no shared dialog was given. It is parented to the window and kept in
        // the QPointer, so later look-ups reuse it.
        pesquisaDialog_ = new lookup::TF_PesquisaGlobal5(this);
    }
    return pesquisaDialog_->Open(sql, 1, 2, 3, lookup::pgWordSearch, QString());
}

void TF_RProducaoBloqueada::AbrirPesquisa(QToolButton* button, const QString& query)
{
    // An empty statement means the stem has no look-up, so nothing happens.
    if (query.isEmpty())
        return;
    const QString stem = stemOf(button->objectName());
    if (!button->isEnabled())
        return;
    auto* box = partner<controls::TNumEdit>("edt", stem);
    // Another focused box runs its own exit check now; a failure there shows
    // its warning and ends that check only.
    box->setFocus(Qt::OtherFocusReason);
    // A null result, as from a cancelled dialog, leaves the box and its description unchanged.
    const db::Value result = abrirPesquisa(query);
    if (result.isNull())
        return;
    box->setText(result.asText());
    // Called directly because focus stays on the box, so no exit event would refresh the
    // description for the new code.
    edtExit(box);
}

void TF_RProducaoBloqueada::edtExit(QObject* Sender)
{
    auto* box = qobject_cast<controls::TNumEdit*>(Sender);
    const CriterionContext context{double(edtEmpresa->Value()), double(edtCamara->Value()), tipoRelatorio()};
    ValidarCampo(box, checkStatement(stemOf(box->objectName()), context));
}

// Fills the stem's description label from the statement. An empty box or exactly "0" means all, so
// the placeholder is shown without a query: for example, " 0 " trims to "0".
void TF_RProducaoBloqueada::ValidarCampo(controls::TNumEdit* box, const QString& statement)
{
    const QString stem = stemOf(box->objectName());
    auto* description = partner<QLabel>("txt", stem);
    const QString typed = box->text().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("0")) {
        description->setText(placeholderFor(stem));
        return;
    }
    bool ok = false;
    // Text such as "12a" fails toInt and throws invalid_argument with the typed text in the
    // message.
    const int chave = typed.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(i18n::moduleText("'%1' não é um valor inteiro válido.").arg(typed).toStdString());

    db::Query check(&banco());  // freed in every case
    check.setText(statement);
    // The statement must take a CHAVE parameter and return a DESCRICAO column. The first row's
    // DESCRICAO becomes the label text.
    check.bindInteger(QStringLiteral("CHAVE"), chave);
    check.Open();
    if (!check.IsEmpty()) {
        description->setText(check.FieldByName(QStringLiteral("DESCRICAO")).AsString());
        return;
    }
    // No row: the warning names the stem, the description is blanked and the handler ends through
    // forms::Abort.
    forms::MessageDialog::warning(i18n::moduleText("ATENÇÃO! %1 não localizada.Por favor verifique.").arg(stem));
    description->setText(QString());
    forms::Abort();
}

void TF_RProducaoBloqueada::edtKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F3)
        return;
    // The busy scope is held for the whole look-up, dialog included.
    const forms::BusyScope busy;  // the look-up's loop runs inside
    const QString stem = stemOf(Sender->objectName());
    try {
        btnClick(partner<QToolButton>("btn", stem));
    } catch (...) {
        forms::MessageDialog::error(i18n::moduleText("Falha na pesquisa do Campo (%1).").arg(stem));
    }
}

// Filters only the three date captions, on which buildControls installs it. A left-button release
// toggles the caption's check box and is consumed, so the caption never handles it.
bool TF_RProducaoBloqueada::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblDataBloqueio || watched == lblDataProducao || watched == lblDataAbate) {
            forms::guarded([&] { lblDataClick(watched); });
            return true;
        }
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

// Codes are passed as numbers from Value(). The invalid-date flags are passed next to the date
// values, so the assembly can refuse a badly typed date.
ReportCriteria TF_RProducaoBloqueada::criteria() const
{
    const auto range = [](QCheckBox* check, DateBox* ini, DateBox* fim) {
        return DateRange{check->isChecked(), ini->value(), fim->value(), ini->holdsInvalidDate(), fim->holdsInvalidDate()};
    };
    ReportCriteria c;
    c.dataBloqueio = range(ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim);
    c.dataProducao = range(ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim);
    c.dataAbate = range(ckbDataAbate, edtDataAbateIni, edtDataAbateFim);
    c.camara = double(edtCamara->Value());
    c.endereco = double(edtEndereco->Value());
    c.pallet = double(edtPallet->Value());
    c.ordemProducao = double(edtOrdemProducao->Value());
    c.ordemVenda = double(edtOrdemVenda->Value());
    c.destino = double(edtDestino->Value());
    c.rastreabilidade = edtRastreabilidade->text();
    c.sif = edtSIF->text();
    c.setorValue = double(edtSetorResponsavel->Value());
    c.setorText = edtSetorResponsavel->text();
    c.motivoValue = double(edtMotivoBloqueio->Value());
    c.motivoText = edtMotivoBloqueio->text();
    c.empresa = double(edtEmpresa->Value());
    c.linhaProducao = double(edtLinhaProducao->Value());
    c.tipoRelatorio = tipoRelatorio();
    return c;
}

// Codes keep their typed text, number and current description. Dates keep their text as typed, so
// the header shows what the user sees.
ReportHeaderSnapshot TF_RProducaoBloqueada::headerSnapshot() const
{
    const auto code = [](controls::TNumEdit* box, QLabel* description) {
        return HeaderCode{box->text(), double(box->Value()), description->text()};
    };
    const auto range = [](QCheckBox* check, DateBox* ini, DateBox* fim) {
        return HeaderRange{check->isChecked(), ini->dateText(), fim->dateText()};
    };
    ReportHeaderSnapshot h;
    h.empresa = code(edtEmpresa, txtEmpresa);
    h.linhaProducao = code(edtLinhaProducao, txtLinhaProducao);
    h.camara = code(edtCamara, txtCamara);
    h.endereco = code(edtEndereco, txtEndereco);
    h.pallet = code(edtPallet, txtPallet);
    h.ordemProducao = code(edtOrdemProducao, txtOrdemProducao);
    h.ordemVenda = code(edtOrdemVenda, txtOrdemVenda);
    h.destino = code(edtDestino, txtDestino);
    h.setorResponsavel = code(edtSetorResponsavel, txtSetorResponsavel);
    h.motivoBloqueio = code(edtMotivoBloqueio, txtMotivoBloqueio);
    h.rastreabilidade = edtRastreabilidade->text();
    h.sif = edtSIF->text();
    h.dataBloqueio = range(ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim);
    h.dataProducao = range(ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim);
    h.dataAbate = range(ckbDataAbate, edtDataAbateIni, edtDataAbateFim);
    h.exibirHistorico = ckbExibirHistorico->isChecked();
    h.tipoRelatorio = tipoRelatorio();
    // The printed captions are the labels as they read now.
    h.lblMotivoBloqueio = lblMotivoBloqueio->text();
    h.lblDataBloqueio = lblDataBloqueio->text();
    return h;
}

// Handles both Preview and Print. The base handler runs first, and the database is checked before
// any assembly.
void TF_RProducaoBloqueada::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    db::Database& database = banco();
    // Closed before the assembly so the statement text can be replaced while nothing reads it.
    qRelatorio_->Close();
    const Assembly assembly = assembleReport(qRelatorio_->SQL(), criteria());
    if (!assembly.ok) {
        // The blocks switched on so far stay in the text until the next run.
        qRelatorio_->setSQL(assembly.lines);
        forms::MessageDialog::warning(i18n::moduleText(assembly.message));
        if (auto* box = findChild<QWidget*>(assembly.focusControl); box && box->isVisible() && box->isEnabled())
            box->setFocus(Qt::OtherFocusReason);
        forms::Abort();
    }
    // Reached only for a valid assembly, since the failure path ends in forms::Abort.
    applyAssembly(*qRelatorio_, assembly);

    {
        const lookup::WaitCursor hourglass;
        // The progress box appears only after progressDelayMs_ (1000 ms unless set), so short runs
        // show just the hourglass.
        RunProgress progress(this, *qRelatorio_, progressDelayMs_, progressShown_);
        try {
            progress.run([this] { qRelatorio_->Open(); });
        } catch (const db::DbError& e) {
            // A cancel is seen either by the progress box or by the text of the database error. It
            // closes the query and aborts quietly; any other database error goes on to the caller.
            if (progress.cancelled() || RunProgress::isCancelError(e.message())) {
                qRelatorio_->Close();
                forms::Abort();  // the user cancelled: nothing more to say
            }
            throw;
        }
    }
    // An empty result gives an information message, and neither preview nor print runs.
    if (qRelatorio_->IsEmpty()) {
        forms::MessageDialog::information(i18n::moduleText("Não existe dados para ser impresso!"));
        return;
    }

    // The report is made once and reused on later runs. Only its header is replaced each time.
    if (!relatorio_)
        relatorio_ = std::make_unique<ProducaoBloqueadaReport>(*qRelatorio_, &database);
    relatorio_->setHeader(headerSnapshot());
    reporting::ReportDefinition& report = relatorio_->ppRelatorio();
    // Once the preview is closed or the print is over nothing reads the rows
    // again (the next run opens the statement anew). Left half-way, the
    // embedded database's statement would keep its read lock for as long as
    // the window lives, and other sessions' writes would fail as busy.
    struct CloseAfter {
        db::Query& relatorio;
        db::Query& historico;
        ~CloseAfter()
        {
            relatorio.Close();
            historico.Close();
        }
    } closeAfter{*qRelatorio_, relatorio_->qHistoricoBloqueio()};
    if (Sender == B_Visualiza) {
        // The report belongs to the window; the object only lends it.
        forms::ReportObject object(std::shared_ptr<reporting::ReportDefinition>(std::shared_ptr<void>(), &report));
        Preview(Sender, &object);
    } else {
        imprimir(report);
    }
}

// The injected printer replaces the dialog path entirely when set.
void TF_RProducaoBloqueada::imprimir(reporting::ReportDefinition& report)
{
    if (impressora_) {
        impressora_(report);
        return;
    }
    reporting::printWithDialog(report, this);
}

}  // namespace est30::report
