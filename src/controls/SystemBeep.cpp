/*
 * Sends every beep through one replaceable function kept in a function-local static, and uses
 * QApplication::beep() while that function is empty.
 */
#include "controls/SystemBeep.h"

#include <QApplication>

namespace est30::controls {

namespace {
std::function<void()>& beepFunction()
{
    static std::function<void()> f;
    return f;
}
}  // namespace

void systemBeep()
{
    if (const auto& f = beepFunction())
        f();
    else
        QApplication::beep();
}

std::function<void()> setSystemBeep(std::function<void()> beep)
{
    auto previous = std::move(beepFunction());
    beepFunction() = std::move(beep);
    return previous;
}

}  // namespace est30::controls
