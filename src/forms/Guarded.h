#pragma once
// Every handler that Qt calls runs through guarded(), so that no exception
// ever crosses the Qt event loop: a silent abort ends the handler quietly,
// anything else goes to the exception hook.
#include "forms/ExceptionHook.h"
#include "forms/ModuleBusy.h"
#include "forms/SilentAbort.h"

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace est30::forms {

// Runs f; returns true when it completed, false when it aborted or failed.
template <typename F>
bool guarded(F&& f) noexcept
{
    const BusyScope busy;  // a LibExit fired meanwhile waits for the handler
    try {
        std::forward<F>(f)();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

namespace detail {

template <typename Signal>
struct SignalArgs;

template <typename C, typename... A>
struct SignalArgs<void (C::*)(A...)> {
    template <typename F>
    static auto wrap(F f)
    {
        return [f = std::move(f)](A... args) mutable {
            guarded([&] {
                if constexpr (std::is_invocable_v<F&, A...>)
                    std::invoke(f, std::forward<A>(args)...);
                else
                    std::invoke(f);
            });
        };
    }
};

}  // namespace detail

// QObject::connect with the handler run through guarded(). The handler takes
// the signal's arguments or none.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, detail::SignalArgs<Signal>::wrap(std::move(handler)));
}

}  // namespace est30::forms
