/*
 * Filters key presses application-wide and hands the typed character to the handler. It does so
 * only when the press reaches the window's focused widget, or the window itself when nothing has
 * focus. The filter is a child of the window and is deleted with it.
 */
#include "forms/KeyPreview.h"

#include "controls/KeyChar.h"
#include "forms/Guarded.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace est30::forms {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // Presses aimed at other windows pass untouched.
    if (w->window() != window_)
        return false;
    // Qt passes an ignored key press on to the parents; only the first
    // receiver (the window's focused widget) counts.
    QWidget* focused = window_->focusWidget() ? window_->focusWidget() : window_;
    if (w != focused)
        return false;
    QChar key = controls::keyEventChar(static_cast<QKeyEvent*>(event));
    // Keys that type no character, such as arrows, never reach the handler.
    if (key.isNull())
        return false;
    guarded([&] { handler_(focused, key); });
    // True stops the event when the handler nulled the character; otherwise the focused widget
    // still gets the key.
    return key.isNull();
}

}  // namespace est30::forms
