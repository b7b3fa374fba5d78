#include "host/ModuleApplication.h"

#include "data/DataModuleLibrary.h"
#include "data/U_KRELO.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "errors/ModalRunner.h"
#include "errors/TF_Erro.h"
#include "forms/ExceptionHook.h"
#include "forms/Guarded.h"
#include "forms/MessageDialog.h"
#include "forms/ModuleBusy.h"
#include "forms/ReportPreviewer.h"
#include "forms/export/ExportEngine.h"
#include "forms/preview/PreviewWindow.h"
#include "host/ClockCheck.h"
#include "host/ReportWindowFactory.h"
#include "host/SessionSync.h"
#include "host/SharedWindows.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/ModuleText.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <stdexcept>

namespace est30::host {

namespace {
ModuleApplication* g_instance = nullptr;
}

ModuleApplication::ModuleApplication()
{
    setObjectName(QStringLiteral("est30_module"));
    localClock = relogioLocal;
    publish();
}

ModuleApplication::~ModuleApplication()
{
    // Modeless report windows go with the module; the shared ones are
    // normally gone already (LibExit).
    for (const QPointer<QDialog>& w : reportWindows_)
        delete w.data();
    reportWindows_.clear();
    destruirJanelasCompartilhadas();
    delete data::DataModule_Library;
    data::DataModule_Library = nullptr;
    delete mainWindow_.data();
    forms::setExceptionHook({});
}

ModuleApplication* ModuleApplication::instance()
{
    return g_instance;
}

ModuleApplication* ModuleApplication::create()
{
    if (!g_instance)
        g_instance = new ModuleApplication();
    return g_instance;
}

void ModuleApplication::destroy()
{
    ModuleApplication* app = g_instance;
    g_instance = nullptr;
    delete app;
}

void ModuleApplication::startUp()
{
    if (started_)
        return;
    started_ = true;
    criarJanelasCompartilhadas();
    // The report windows preview and export through these; what a host (or a
    // test) put in place first stays.
    if (!forms::ReportPreviewer::current())
        forms::installPreviewWindow();
    if (!forms::ReportExports::current())
        forms::installExports();
    // A localizer file that cannot be read is reported as any failure at
    // load is: the exception hook does not lead to F_Erro yet.
    data::TDataModule_Library::reportStartupError = [](const QString& text) {
        forms::reportException(std::make_exception_ptr(std::runtime_error(text.toStdString())));
    };
    data::DataModule_Library = new data::TDataModule_Library();
    siLangDispatcher_Main = std::make_unique<i18n::LanguageDispatcher>();
    shortDateFormat_ = QStringLiteral("dd/mm/yyyy");
    publish();
}

void ModuleApplication::ensureMainWindow()
{
    if (!mainWindow_) {
        mainWindow_ = new QWidget();
        mainWindow_->setObjectName(QStringLiteral("est30_main"));
        mainWindow_->hide();
    }
}

void ModuleApplication::DBSync(void* handle)
{
    if (finalisedOrPending()) {
        forms::MessageDialog::warning(i18n::moduleText(kDepoisDoLibExit));
        return;
    }
    // A null or unknown handle is refused before anything changes: taken as
    // "drop", it would leave the module to log on by itself.
    if (!db::Session::defaultSession().liveConnection(handle))
        throw db::DbError(i18n::moduleText(kConexaoInvalida));
    if (forms::moduleBusy()) {
        // A host timer inside one of the module's loops: closing the queries
        // now would pull them from under the running code.
        // Two in a row stand for the last one, which reads the session rows
        // both calls were meant for.
        static const char kSync = 0;
        forms::whenModuleIdle(this, [this, handle] { forms::guarded([&] { sync(handle); }); }, &kSync);
        return;
    }
    sync(handle);
}

void ModuleApplication::sync(void* handle)
{
    const forms::BusyScope busy;
    if (finalisedOrPending())
        return;
    if (!db::Session::defaultSession().liveConnection(handle))
        throw db::DbError(i18n::moduleText(kConexaoInvalida));  // closed while the sync waited
    ensureMainWindow();
    forms::setExceptionHook([](std::exception_ptr e) {
        if (errors::F_Erro)
            errors::F_Erro->Translate(nullptr, e);
        else
            forms::showPlainError(e);
    });
    db::Database& database = data::DataModule_Library->Database1;
    struct Publish {
        ModuleApplication* self;
        ~Publish() { self->publish(); }
    } publishOnExit{this};
    database.CloseDataSets();
    database.Close();
    database.setHandle(handle);
    state_ = ModuleState::Synchronised;
    const QString params = LeParametrosSessao();
    database.setHandle(nullptr);
    database.setParamsText(params);
    database.setHandle(handle);
    siLangDispatcher_Main->SetActiveLanguage(idiomaDosParametros(database));
}

void ModuleApplication::openReport(bool modal)
{
    if (finalisedOrPending()) {
        forms::MessageDialog::warning(i18n::moduleText(kDepoisDoLibExit));
        return;
    }
    if (state_ != ModuleState::Synchronised) {
        forms::MessageDialog::warning(i18n::moduleText(kAntesDoDBSync));
        return;
    }
    if (forms::moduleBusy()) {
        // A host timer inside one of the module's loops: the look-up dialog
        // the windows share may be up, or a statement whose progress is
        // being shown. The window opens once that code has returned.
        forms::whenModuleIdle(this, [this, modal] {
            forms::guarded([&] {
                if (!finalisedOrPending() && state_ == ModuleState::Synchronised)
                    showReport(modal);
            });
        });
        return;
    }
    showReport(modal);
}

void ModuleApplication::showReport(bool modal)
{
    const forms::BusyScope busy;  // a modal window's loop runs inside
    QPointer<QDialog> janela = reportWindowFactory()(nullptr);
    if (!janela)
        return;
    reportWindows_.append(janela);
    publish();
    double servidor = 0;
    try {
        servidor = data::GetDataServidor();
    } catch (...) {
        delete janela.data();
        publish();
        throw;
    }
    if (!modal) {
        janela->show();
        return;
    }
    struct Destroy {
        ModuleApplication* self;
        QPointer<QDialog>& w;
        ~Destroy()
        {
            delete w.data();
            self->publish();
        }
    } destroyOnExit{this, janela};
    if (!relogioDentroDaTolerancia(servidor, localClock()))
        forms::MessageDialog::show(forms::MsgType::Warning, i18n::moduleText(kRelogioDiferente), {forms::MsgButton::OK});
    else
        errors::runModal(*janela);
}

void ModuleApplication::LibExit()
{
    if (finalisedOrPending())
        return;
    exitPending_ = true;
    forms::whenModuleIdle(this, [this] { finalise(); });
}

void ModuleApplication::finalise()
{
    exitPending_ = false;
    if (state_ == ModuleState::Finalised)
        return;
    destruirJanelasCompartilhadas();
    data::TDataModule_Library* dm = data::DataModule_Library;
    data::DataModule_Library = nullptr;
    delete dm;
    state_ = ModuleState::Finalised;
    publish();
}

int ModuleApplication::language() const
{
    return siLangDispatcher_Main ? siLangDispatcher_Main->ActiveLanguage() : 1;
}

QString ModuleApplication::parameters() const
{
    if (!data::DataModule_Library)
        return {};
    return data::maskedParams(data::DataModule_Library->Database1.Params()).join(QStringLiteral("\r\n"));
}

int ModuleApplication::reportWindowCount() const
{
    int n = 0;
    for (const QPointer<QDialog>& w : reportWindows_)
        n += !w.isNull();
    return n;
}

void ModuleApplication::publish()
{
    setProperty("state", stateName(state_));
    setProperty("language", language());
    setProperty("parameters", parameters());
    setProperty("reportWindows", reportWindowCount());
    setProperty("sharedWindows", janelasCompartilhadasVivas());
    // The same on the application object, where a host can read them
    // without any export of ours. They stay there after the unload: the
    // state's text is copied, a literal's characters would go with the
    // library.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const QString state = stateName(state_);
        app->setProperty("est30_state", QString(state.constData(), state.size()));
        app->setProperty("est30_language", property("language"));
        app->setProperty("est30_parameters", property("parameters"));
        app->setProperty("est30_reportWindows", property("reportWindows"));
        app->setProperty("est30_sharedWindows", property("sharedWindows"));
    }
}

}  // namespace est30::host
