#pragma once
// The host's side of the plug-in: the built libest30.so loaded with dlopen
// as the ERP loads it, and a closer for the modal windows it opens.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <dlfcn.h>

namespace est30::testing {

using DBSyncFn = void (*)(int32_t, void*, int32_t);
using ReportFn = void (*)(int32_t, uint8_t);
using ExitFn = void (*)();

// Answers every modal window the module opens: records its caption and
// text, then closes it. Runs from the event loop the modal window spins.
class ModalCloser {
public:
    ModalCloser()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            QString text = w->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                text += " | " + box->text();
            seen << text;
            w->close();
        });
        timer_.start();
    }
    QStringList seen;

private:
    QTimer timer_;
};

class Plugin {
public:
    Plugin() { open(); }
    ~Plugin()
    {
        if (lib_)
            dlclose(lib_);
    }
    bool loaded() const { return lib_ && dbSync && report && libExit; }

    // The host unloads the module and loads it again; false when the unload
    // left the library in memory or the new load failed.
    bool reload()
    {
        if (lib_)
            dlclose(lib_);
        lib_ = nullptr;
        const bool unloaded = !inMemory();
        open();
        return unloaded && loaded();
    }

    // The library is still mapped in the process (loaded by anyone).
    static bool inMemory()
    {
        void* lib = dlopen(EST30_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (lib)
            dlclose(lib);
        return lib != nullptr;
    }

    DBSyncFn dbSync = nullptr;
    ReportFn report = nullptr;
    ExitFn libExit = nullptr;

private:
    void open()
    {
        lib_ = dlopen(EST30_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        dbSync = nullptr;
        report = nullptr;
        libExit = nullptr;
        if (!lib_)
            return;
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib_, "DBSync"));
        report = reinterpret_cast<ReportFn>(dlsym(lib_, "Ex_F_RProducaoBloqueada"));
        libExit = reinterpret_cast<ExitFn>(dlsym(lib_, "LibExit"));
    }

    void* lib_ = nullptr;
};

}  // namespace est30::testing
