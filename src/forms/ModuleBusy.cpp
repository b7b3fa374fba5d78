#include "forms/ModuleBusy.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace est30::forms {

namespace {

int g_depth = 0;

struct Pending {
    QPointer<QObject> context;
    std::function<void()> run;
};
Pending g_pending;

}  // namespace

BusyScope::BusyScope()
{
    ++g_depth;
}

BusyScope::~BusyScope()
{
    if (--g_depth > 0 || !g_pending.run)
        return;
    Pending p = std::exchange(g_pending, {});
    if (!p.context)
        return;
    QObject* context = p.context.data();
    QMetaObject::invokeMethod(
        context, [context, run = std::move(p.run)]() mutable { whenModuleIdle(context, std::move(run)); },
        Qt::QueuedConnection);
}

bool moduleBusy()
{
    return g_depth > 0;
}

void whenModuleIdle(QObject* context, std::function<void()> f)
{
    if (g_depth > 0) {
        g_pending = {context, std::move(f)};
        return;
    }
    try {
        f();
    } catch (...) {
    }
}

}  // namespace est30::forms
