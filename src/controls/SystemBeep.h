#pragma once
// The default system beep, replaceable so that tests can count refusals.
#include <functional>

namespace est30::controls {

void systemBeep();

// Installs another beep; returns the previous one. An empty function restores
// QApplication::beep().
std::function<void()> setSystemBeep(std::function<void()> beep);

}  // namespace est30::controls
