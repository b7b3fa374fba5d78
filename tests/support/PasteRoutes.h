#pragma once
// The ways a user pastes into an edit box: Ctrl+V, Shift+Insert and the
// context menu's Paste.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace est30::testing {

enum class PasteRoute { CtrlV, ShiftInsert, Menu };
inline constexpr PasteRoute kPasteRoutes[] = {PasteRoute::CtrlV, PasteRoute::ShiftInsert, PasteRoute::Menu};

// Pastes the clipboard into `box`, which has the focus, by `route`.
inline void pasteBy(PasteRoute route, QWidget* box)
{
    if (route == PasteRoute::CtrlV) {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    if (route == PasteRoute::ShiftInsert) {
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    }
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith("&Paste"))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
}

}  // namespace est30::testing
