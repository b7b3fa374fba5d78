#pragma once
// The character a key press types, the way a character-input hook sees it:
// control characters for Backspace (8), Enter (13), Esc (27) and Ctrl+letter
// (1..26), the typed character for printable keys, null for keys that type
// nothing (arrows, Delete, function keys).
#include <QChar>

class QKeyEvent;

namespace est30::controls {

QChar keyEventChar(const QKeyEvent* event);

}  // namespace est30::controls
