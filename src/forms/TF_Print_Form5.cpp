/*
 * Builds the report window straight on FormBase with its own tool bar, and sends view and print
 * through a guard that allows one run at a time. Previews and exports go to whatever previewer and
 * export object are installed, failing with runtime_error when none is. Tool-bar texts come from
 * retranslate, which the translation link calls back; the caption is replaced only while it still
 * equals the one retranslate set last. A bare Esc is swallowed instead of closing the window.
 */
#include "forms/TF_Print_Form5.h"

#include "forms/EnterKeyRule.h"
#include "forms/Guarded.h"
#include "forms/ReportPreviewer.h"
#include "forms/ToolBarStrip.h"
#include "forms/TranslationLink.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QToolButton>

#include <stdexcept>

namespace est30::forms {

namespace {
QString trPrint(const char* text)
{
    // Uses the class name as context, matching the QT_TRANSLATE_NOOP markers in retranslate so the
    // extracted strings are looked up under the same context.
    return QCoreApplication::translate("TF_Print_Form5", text);
}
}  // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent)
    : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedBorder(true);
    setKeyPreview(true);
    applyWindowFont(this);

    PrintDialog1 = new QPrintDialog(&printer_, this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    // Enables page-range selection in the dialog that B_ConfiguraClick opens.
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    const ToolBarStrip strip = buildToolBarStrip(this);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    // Texts are set by retranslate() below.
    B_Visualiza = makeToolButton(ToolBar1, "B_Visualiza", {}, {}, Glyph::Visualiza);
    B_Imprime = makeToolButton(ToolBar1, "B_Imprime", {}, {}, Glyph::Imprime);
    // B_Exportar gets fixed texts here because retranslate never sets them.
    B_Exportar = makeToolButton(ToolBar1, "B_Exportar", QStringLiteral("E&xportar"), QStringLiteral("Exportar"), Glyph::Exportar);
    B_Envia = makeToolButton(ToolBar1, "B_Envia", {}, {}, Glyph::Envia);
    ToolButton1 = makeToolDivider(ToolBar1, "ToolButton1", 8);
    B_Sair = makeToolButton(ToolBar1, "B_Sair", {}, {}, Glyph::Sair);
    B_Exportar->hide();
    B_Envia->hide();
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia),
                       static_cast<QWidget*>(ToolButton1), static_cast<QWidget*>(B_Sair)})
        strip.buttons->addWidget(w);
    strip.buttons->addStretch(1);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    column->addWidget(clientArea_, 1);

    // retranslate runs once at once, so the buttons have texts before the window is shown; later
    // calls come through the link.
    siLang_F_Print_Form5 = new TranslationLink(this, "siLang_F_Print_Form5", [this] { retranslate(); });
    retranslate();

    // The default child handlers call the virtual overrides, so a derived window either overrides
    // those or reassigns these members; the buttons always reach them through the protected
    // wrappers.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    connectGuarded(B_Visualiza, &QToolButton::clicked, this, [this] { VisualizaClickProtegido(B_Visualiza); });
    connectGuarded(B_Imprime, &QToolButton::clicked, this, [this] { ImprimeClickProtegido(B_Imprime); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });

    // Called from this constructor, the virtual FormCreate runs this class's version, not a
    // derived one.
    guarded([this] { FormCreate(this); });
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::retranslate()
{
    // Example: with baseCaption_ "Relatorio" and a title "Vendas" set by a derived window, a later
    // call leaves "Vendas" in place but still updates baseCaption_ to the new translation.
    const QString caption = trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "Relatorio"));
    if (windowTitle() == baseCaption_)
        setWindowTitle(caption);
    baseCaption_ = caption;
    B_Visualiza->setText(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "&Visualiza")));
    B_Visualiza->setToolTip(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "Exibir o relatório em vídeo")));
    B_Imprime->setText(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "&Imprime")));
    B_Imprime->setToolTip(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "Imprimir o relatório")));
    B_Envia->setText(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "&Envia")));
    B_Envia->setToolTip(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "Enviar E-mail")));
    B_Sair->setText(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "&Sair")));
    B_Sair->setToolTip(trPrint(QT_TRANSLATE_NOOP("TF_Print_Form5", "Fechar a janela")));
}

void TF_Print_Form5::FormCreate(QObject*)
{
    // Lets the windows underneath repaint; user input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    BotaoClicado = false;
}

void TF_Print_Form5::runProtected(const NotifyEvent& handler, QObject* Sender)
{
    clearActiveControl();  // the focused control's exit checks run first
    // The check comes after clearActiveControl, so the focused control's exit checks run even for
    // a refused click; Abort throws SilentAbort, ending the handler without a message.
    if (BotaoClicado)
        Abort();  // a second click while a run is under way: dropped silently
    BotaoClicado = true;
    // The guard clears the flag on every way out, including when the handler throws, so a failed
    // run does not block later clicks.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::VisualizaClickProtegido(QObject* Sender)
{
    runProtected(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ImprimeClickProtegido(QObject* Sender)
{
    runProtected(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::ToolButton6Click(QObject*)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    // Runs modally; on acceptance the choice is applied to printer_, which this window keeps.
    PrintDialog1->exec();
}

void TF_Print_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key)
{
    // Passes false where TF_Single_Form5 passes true for the grid-site argument.
    applyEnterRule(*this, Key, /*gridSiteKeepsEnter=*/false);
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::Preview(QObject*, QObject* Report)
{
    // The local shared copy keeps the previewer alive through Execute even if another is installed
    // meanwhile.
    const auto previewer = ReportPreviewer::current();
    if (!previewer)
        throw std::runtime_error("Visualização de relatórios não disponível.");
    previewer->Execute(Report);
}

namespace {
std::shared_ptr<ReportExports> exports()
{
    // Each export looks the object up afresh and holds it until the call returns; with none
    // installed it throws before anything is exported.
    auto e = ReportExports::current();
    if (!e)
        throw std::runtime_error("Exportação de relatórios não disponível.");
    return e;
}
}  // namespace

void TF_Print_Form5::exportar_relatorio(db::Query& Q_Registro, QObject* ppRelatorio, int32_t NumeroTotalColunas)
{
    exports()->exportar_relatorio(*this, Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, int32_t NumeroTotalColunas)
{
    exports()->exportar_excel(*this, Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho)
{
    exports()->exportar_excel2(*this, Q_Registro, caminho);
}

void TF_Print_Form5::exportar_pdf(QObject* ppRelatorio, const QString& caminho)
{
    exports()->exportar_pdf(*this, ppRelatorio, caminho);
}

void TF_Print_Form5::abrir_planilha(const QString& arquivo)
{
    exports()->abrir_planilha(*this, arquivo);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event)
{
    // No Esc shortcut here: Esc must not close the window as QDialog would.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    FormBase::keyPressEvent(event);
}

}  // namespace est30::forms
