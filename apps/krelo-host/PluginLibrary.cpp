/*
 * Opens the module with dlopen and resolves its three entry points by name, unloading it again if
 * any one of them is missing.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const QString& path)
{
    // RTLD_NOW binds every symbol at once, so an unresolved dependency fails here rather than at a
    // later call.
    lib_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) {
        error_ = QString::fromLocal8Bit(dlerror());
        return false;
    }
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(dlsym(lib_, "DBSync"));
    report_ = reinterpret_cast<decltype(report_)>(dlsym(lib_, "Ex_F_RProducaoBloqueada"));
    libExit_ = reinterpret_cast<decltype(libExit_)>(dlsym(lib_, "LibExit"));
    if (!dbSync_ || !report_ || !libExit_) {
        error_ = QStringLiteral("%1 lacks an entry point").arg(path);
        unload();
        return false;
    }
    return true;
}

void PluginLibrary::unload()
{
    if (lib_)
        dlclose(lib_);
    // Clearing the pointers makes a second unload, including the destructor's, do nothing.
    lib_ = nullptr;
    dbSync_ = nullptr;
    report_ = nullptr;
    libExit_ = nullptr;
}
