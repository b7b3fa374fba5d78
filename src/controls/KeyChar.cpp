/*
 * Maps a Qt key event to the one character a character-input hook expects: fixed control codes for
 * Backspace, Enter, Esc and Tab, 1..26 for Ctrl+letter, the typed printable character, or null.
 */
#include "controls/KeyChar.h"

#include <QKeyEvent>

namespace est30::controls {

QChar keyEventChar(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(char16_t(27));
    case Qt::Key_Tab:
        return QChar(u'\t');
    default:
        break;
    }
    // Alt is excluded so Ctrl+Alt combinations fall through to their typed text; Ctrl+A gives 1
    // and Ctrl+Z gives 26.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return QChar();
}

}  // namespace est30::controls
