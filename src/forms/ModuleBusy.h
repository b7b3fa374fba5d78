#pragma once
// Module code on the stack: a handler of its windows, an entry point. Those
// run event loops of their own (a modal window, a look-up, the preview, the
// progress box while a statement runs), where a host's timer may call
// LibExit. What LibExit frees must not go under code that is still running,
// so it waits until the outermost of them has returned.
#include <functional>

class QObject;

namespace est30::forms {

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// True while a BusyScope is alive.
bool moduleBusy();

// Runs f at once when nothing of the module is on the stack. Else f waits:
// once the outermost BusyScope ends it is posted to `context` and runs from
// the event loop (never inside a signal whose sender f may delete), or waits
// again if module code is running by then. Dropped with `context`. Those
// that wait run in the order they came; f must not throw. A call with a
// `kind` right after a waiting one of the same kind and context replaces it.
void whenModuleIdle(QObject* context, std::function<void()> f, const void* kind = nullptr);

}  // namespace est30::forms
