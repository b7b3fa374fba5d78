#pragma once
// A line edit whose pastes follow a rule of its own: Qt's context menu with
// its Paste sent to that rule, and the middle button's paste of the
// selection, where the system has one, sent there too.
#include <QClipboard>
#include <functional>

class QContextMenuEvent;
class QLineEdit;
class QMouseEvent;

namespace est30::controls {

using PasteRule = std::function<void(QClipboard::Mode)>;

// Shows box's standard menu, its Paste running paste.
void popUpMenuWithPaste(QLineEdit* box, QContextMenuEvent* event, PasteRule paste);

// True when event was the middle button's paste, done by paste (nothing
// when box is read-only); false: the event is box's own.
bool middleButtonPaste(QLineEdit* box, QMouseEvent* event, const PasteRule& paste);

}  // namespace est30::controls
