#pragma once
// One QApplication for a whole test program, on the offscreen platform.
#include <QApplication>
#include <QWidget>

namespace est30::testing {

QApplication* qtApp();

// First base of a fixture that owns widgets as members: the application
// must exist before they are constructed.
struct WithQtApp {
    WithQtApp() { qtApp(); }
};

// Shows a window and makes it the active one, so that focus and focus-change
// events behave as they do for a user.
void showActive(QWidget* window);

}  // namespace est30::testing
