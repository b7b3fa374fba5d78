#include "forms/ModuleBusy.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <deque>
#include <utility>

namespace est30::forms {

namespace {

int g_depth = 0;

struct Pending {
    QPointer<QObject> context;
    std::function<void()> run;
    const void* kind = nullptr;
};
// In the order the calls came: a host that reconnects and then opens the
// report gets the window on the new session.
std::deque<Pending> g_pending;

void drain()
{
    while (g_depth == 0 && !g_pending.empty()) {
        Pending p = std::move(g_pending.front());
        g_pending.pop_front();
        if (!p.context)
            continue;
        try {
            p.run();
        } catch (...) {
        }
    }
}

void postDrain()
{
    while (!g_pending.empty() && !g_pending.front().context)
        g_pending.pop_front();
    if (g_pending.empty())
        return;
    // Posted to an object of the module, so that a posted call never
    // outlives the library.
    QMetaObject::invokeMethod(g_pending.front().context.data(), [] { drain(); }, Qt::QueuedConnection);
}

}  // namespace

BusyScope::BusyScope()
{
    ++g_depth;
}

BusyScope::~BusyScope()
{
    if (--g_depth > 0)
        return;
    postDrain();
}

bool moduleBusy()
{
    return g_depth > 0;
}

void whenModuleIdle(QObject* context, std::function<void()> f, const void* kind)
{
    if (kind && g_depth > 0 && !g_pending.empty() && g_pending.back().kind == kind && g_pending.back().context == context) {
        g_pending.back().run = std::move(f);  // the later call of the same kind stands for both
        return;
    }
    g_pending.push_back({context, std::move(f), kind});
    if (g_depth == 0 && g_pending.size() == 1)
        drain();  // nothing waits before it: at once
    else if (g_depth == 0)
        postDrain();
}

}  // namespace est30::forms
