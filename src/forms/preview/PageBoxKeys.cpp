/*
 * Turns a key pressed in the page box into a PageBoxAction, reading only the bars' state from
 * before the key. Keys not listed return the default action, which moves nothing.
 */
#include "forms/preview/PageBoxKeys.h"

namespace est30::forms {

namespace {

// Other modifiers such as Keypad are ignored. Ctrl+Home is First, while Ctrl+Shift+Home only
// scrolls to the top.
bool ctrlAlone(Qt::KeyboardModifiers m)
{
    return (m & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

constexpr int kPageSteps = 10;

}  // namespace

PageBoxAction pageBoxKey(int key, Qt::KeyboardModifiers modifiers, ScrollBarState v, ScrollBarState h)
{
    PageBoxAction a;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        a.move = PageMove::TypedPage;
        break;
    case Qt::Key_Down:
        a.vertical = BarMove::to(v.position + v.step);
        break;
    case Qt::Key_Up:
        a.vertical = BarMove::to(v.position - v.step);
        break;
    case Qt::Key_Right:
        a.horizontal = BarMove::to(h.position + h.step);
        break;
    case Qt::Key_Left:
        a.horizontal = BarMove::to(h.position - h.step);
        break;
    // Page Down scrolls ten steps until the bar reaches its bottom, then turns the page and shows
    // its top. For example, position 30 with step 20 goes to 230.
    case Qt::Key_PageDown:
        if (v.position == v.bottom) {
            a.move = PageMove::Next;
            a.vertical = BarMove::top();
        } else {
            a.vertical = BarMove::to(v.position + kPageSteps * v.step);
        }
        break;
    case Qt::Key_PageUp:
        if (v.position == 0) {
            a.move = PageMove::Prior;
            a.vertical = BarMove::bottom();
        } else {
            a.vertical = BarMove::to(v.position - kPageSteps * v.step);
        }
        break;
    case Qt::Key_Home:
        if (ctrlAlone(modifiers))
            a.move = PageMove::First;
        else
            a.vertical = BarMove::top();
        break;
    case Qt::Key_End:
        if (ctrlAlone(modifiers))
            a.move = PageMove::Last;
        else
            a.vertical = BarMove::bottom();
        break;
    default:
        break;
    }
    return a;
}

}  // namespace est30::forms
