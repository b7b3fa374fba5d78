#pragma once
// The hourglass for the lifetime of the object, also when a failure unwinds.
#include <QApplication>

namespace est30::lookup {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace est30::lookup
