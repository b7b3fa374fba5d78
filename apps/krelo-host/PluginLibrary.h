#pragma once
// libest30.so as the ERP loads it: dlopen, the three entry points by name,
// dlclose. The module's start-up runs inside load().
#include <QString>

#include <cstdint>

class PluginLibrary {
public:
    ~PluginLibrary();

    bool load(const QString& path);  // false with error() set
    void unload();
    QString error() const { return error_; }

    void DBSync(void* handle) const { dbSync_(0, handle, 0); }
    void Ex_F_RProducaoBloqueada(bool modal) const { report_(0, modal ? 1 : 0); }
    void LibExit() const { libExit_(); }

private:
    void* lib_ = nullptr;
    void (*dbSync_)(int32_t, void*, int32_t) = nullptr;
    void (*report_)(int32_t, uint8_t) = nullptr;
    void (*libExit_)() = nullptr;
    QString error_;
};
