/*
 * Sends a line edit's pastes to a rule the caller supplies. One function shows Qt's standard
 * context menu with its Paste action rewired to that rule. The other takes over a middle-button
 * release when the clipboard has a selection mode.
 */
#include "controls/PasteRoutes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace est30::controls {

void popUpMenuWithPaste(QLineEdit* box, QContextMenuEvent* event, PasteRule paste)
{
    // Qt names none of its items: Paste is known by the text Qt gives it.
    QMenu* menu = box->createStandardContextMenu();
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) == pasteText) {
            // Cutting Qt's own connection first keeps the stock paste from running as well. The
            // action is matched on its text before any tab, so a shortcut suffix does not stop the
            // match.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, box, [paste] { paste(QClipboard::Clipboard); });
        }
    }
    // popup() does not block, so the menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool middleButtonPaste(QLineEdit* box, QMouseEvent* event, const PasteRule& paste)
{
    if (event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    if (!box->isReadOnly()) {
        box->deselect();
        paste(QClipboard::Selection);
    }
    event->accept();
    return true;
}

}  // namespace est30::controls
