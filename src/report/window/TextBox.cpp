/*
 * A line edit that pastes only the first line of clipboard text. Ctrl+V, Shift+Insert, the context
 * menu's paste and a middle-button paste all go through pasteFirstLine. That method cuts the text
 * at the first CR, LF, or Unicode line or paragraph separator.
 */
#include "report/window/TextBox.h"

#include "controls/PasteRoutes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace est30::report {

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
}

QString TextBox::firstLine(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r' &&
           text.at(end) != QChar::LineSeparator && text.at(end) != QChar::ParagraphSeparator)
        ++end;
    return text.left(end);
}

void TextBox::pasteFirstLine(int mode)
{
    if (isReadOnly())
        return;
    const QString line = firstLine(QGuiApplication::clipboard()->text(static_cast<QClipboard::Mode>(mode)));
    // An empty first line still replaces a selection. For example, clipboard text "\nabc" deletes
    // the selected text, and with no selection nothing changes.
    if (!line.isEmpty() || hasSelectedText())
        insert(line);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {  // Ctrl+V, Shift+Insert
        pasteFirstLine(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    controls::popUpMenuWithPaste(this, event, [this](QClipboard::Mode mode) { pasteFirstLine(mode); });
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!controls::middleButtonPaste(this, event, [this](QClipboard::Mode mode) { pasteFirstLine(mode); }))
        QLineEdit::mouseReleaseEvent(event);
}

}  // namespace est30::report
