#pragma once
// The module's application object: it owns what lives while the library is
// loaded (the shared windows, the data module, the language dispatcher, the
// report windows) and carries the three entry points' work. A host can read
// its state through the QObject named "est30_module" (properties "state",
// "language", "parameters", "reportWindows").
#include "forms/ModuleTexts.h"
#include "host/ModuleState.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QApplication;
class QDialog;
class QWidget;

namespace est30::i18n {
class LanguageDispatcher;
}

namespace est30::host {

class ModuleApplication : public QObject {
    Q_OBJECT

public:
    ModuleApplication();
    ~ModuleApplication() override;

    // The one instance; nullptr before create() and after destroy().
    static ModuleApplication* instance();
    static ModuleApplication* create();
    static void destroy();

    // Start-up of a load: the five shared windows, the data module, the
    // short date format. Runs once.
    void startUp();
    bool started() const { return started_; }

    // Called while module code runs, they wait like LibExit (below), in the
    // order they came.
    void DBSync(void* handle);
    void openReport(bool modal);
    // Called while module code runs (a host timer inside one of the module's
    // event loops), it waits until that code has returned; meanwhile the
    // module refuses new calls as if finalised.
    void LibExit();
    bool exitPending() const { return exitPending_; }

    ModuleState state() const { return state_; }
    int language() const;
    QString parameters() const;
    int reportWindowCount() const;
    QString shortDateFormat() const { return shortDateFormat_; }

    // The local clock; replaceable so the clock check can be shown at its edges.
    std::function<double()> localClock;

    static inline const QString kAntesDoDBSync =
        QStringLiteral("O relatório só pode ser aberto depois que o sistema entregar a conexão ao módulo (DBSync).");
    static inline const QString kDepoisDoLibExit = forms::kModuloFinalizado;
    static inline const QString kConexaoInvalida =
        QStringLiteral("A conexão entregue ao módulo (DBSync) não é uma conexão aberta deste programa.");
    static inline const QString kRelogioDiferente =
        QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

private:
    void publish();
    void ensureMainWindow();
    void finalise();
    void sync(void* handle);
    void showReport(bool modal);
    bool finalisedOrPending() const { return state_ == ModuleState::Finalised || exitPending_; }

    ModuleState state_ = ModuleState::Loaded;
    bool started_ = false;
    bool exitPending_ = false;
    QString shortDateFormat_;
    std::unique_ptr<i18n::LanguageDispatcher> siLangDispatcher_Main;
    QPointer<QWidget> mainWindow_;
    QList<QPointer<QDialog>> reportWindows_;
};

}  // namespace est30::host
