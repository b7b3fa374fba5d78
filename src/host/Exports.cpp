// The three entry points a host looks up by name. Nothing ever leaves them:
// a failure is shown to the user and the call returns.
#include "forms/ExceptionHook.h"
#include "forms/MessageDialog.h"
#include "host/ModuleApplication.h"

#include <QApplication>
#include <QMetaType>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

#define EST30_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using est30::host::ModuleApplication;

QApplication* g_ownApp = nullptr;

// The module's windows need a QApplication: the host's when it has one, else
// our own. A host that runs a QCoreApplication (or a QGuiApplication) has
// none and cannot get one; any widget would abort it.
bool widgetsAvailable()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || qobject_cast<QApplication*>(app);
}

void refuseWithoutWidgets(const char* entry)
{
    std::fprintf(stderr,
                 "est30: %s refused: the host runs a Qt application without widgets (QCoreApplication); "
                 "the module's windows need a QApplication.\n",
                 entry);
}

// Widgets live on the application's thread and nowhere else: built, shown
// or deleted from another one they take the host down sooner or later.
bool onApplicationThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void refuseOffThread(const char* entry)
{
    std::fprintf(stderr,
                 "est30: %s refused: called from a thread other than the one of the host's Qt application; "
                 "the module's windows live on that thread.\n",
                 entry);
}

ModuleApplication* module()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "est30";
        static char* argv[] = {name, nullptr};
        g_ownApp = new QApplication(argc, argv);
    }
    ModuleApplication* app = ModuleApplication::create();
    if (!app->started() && app->state() != est30::host::ModuleState::Finalised)
        app->startUp();
    return app;
}

// needsWindows: the entry shows windows, which a host without widgets cannot.
template <typename F>
void guardedExport(const char* entry, bool needsWindows, F&& f) noexcept
{
    if (needsWindows && !widgetsAvailable()) {
        refuseWithoutWidgets(entry);
        return;
    }
    if (!onApplicationThread()) {
        refuseOffThread(entry);
        return;
    }
    try {
        try {
            f();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (est30::forms::isSilentAbort(error))
                return;
            if (widgetsAvailable())
                est30::forms::MessageDialog::error(est30::forms::exceptionText(error));
            else
                std::fprintf(stderr, "est30: %s: %s\n", entry, qPrintable(est30::forms::exceptionText(error)));
        }
    } catch (...) {
        // Showing the failure failed too; the host must still go on.
    }
}

__attribute__((constructor)) void est30Load()
{
    // Start-up inside the load only when the host already runs Qt widgets
    // and loads the module on their thread; otherwise the first export does it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && onApplicationThread())
        guardedExport("start-up", true, [] { module(); });
}

// Qt's type registry keeps a pointer to the description of each type it
// was first handed; for types this library handed it first (the look-up's
// cell alignment) that description lies in the library. Left there after the
// unload, the next look-up of the type by name (the module loaded again, or
// the host) reads unmapped memory: such types leave the registry with us.
void forgetOwnMetaTypes()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void*>(&forgetOwnMetaTypes), &self))
        return;
    // Qt warns of every id that names no type; the ids are dense, with gaps
    // only where a type was taken out.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (int id = QMetaType::User + 1, gap = 0; gap < 64; ++id) {
        QMetaType type(id);
        if (!type.isValid()) {
            ++gap;
            continue;
        }
        gap = 0;
        Dl_info owner{};
        if (dladdr(type.iface(), &owner) && owner.dli_fbase == self.dli_fbase)
            QMetaType::unregisterMetaType(type);
    }
    qInstallMessageHandler(previous);
}

__attribute__((destructor)) void est30Unload()
{
    // Never touch Qt's objects once the application object is gone.
    if (QCoreApplication::instance()) {
        try {
            ModuleApplication::destroy();
            delete g_ownApp;
            g_ownApp = nullptr;
        } catch (...) {
        }
    }
    // Last: the windows' teardown above may still hand Qt a type.
    try {
        forgetOwnMetaTypes();
    } catch (...) {
    }
}

}  // namespace

EST30_EXPORT void DBSync(int32_t, void* handle, int32_t)
{
    guardedExport("DBSync", true, [handle] { module()->DBSync(handle); });
}

EST30_EXPORT void Ex_F_RProducaoBloqueada(int32_t, uint8_t modal)
{
    guardedExport("Ex_F_RProducaoBloqueada", true, [modal] { module()->openReport(modal != 0); });
}

EST30_EXPORT void LibExit()
{
    guardedExport("LibExit", false, [] {
        ModuleApplication* app = ModuleApplication::instance();
        if (!app) {
            // Nothing was started: only the state changes.
            app = ModuleApplication::create();
        }
        app->LibExit();
    });
}
