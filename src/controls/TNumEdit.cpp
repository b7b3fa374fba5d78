#include "controls/TNumEdit.h"

#include "controls/KeyChar.h"
#include "controls/NumEditKeys.h"
#include "controls/PasteRoutes.h"
#include "controls/SystemBeep.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace est30::controls {

namespace {

// Window switches and popups move Qt's focus without the user leaving the
// box; only focus moves inside the window run the exit handling.
bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason || reason == Qt::NoFocusReason;
}

Qt::Alignment toQt(TNumEdit::TAlignment a)
{
    switch (a) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

constexpr int kEditMargin = 2;  // QLineEdit's own horizontal margin

}  // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    QLineEdit::setAlignment(toQt(FAlignment));
    // Every character goes through the key filter: no input-method commits,
    // no drops of arbitrary text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

long double TNumEdit::Value() const
{
    if (text() == objectName())
        return 0;
    return TextToValue(text(), numFormat());
}

void TNumEdit::rewriteText(long double value)
{
    setText(ValueToFixed(value, FDecimals, numFormat()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetValue(long double value)
{
    rewriteText(value);
}

void TNumEdit::SetDecimals(int decimals)
{
    FDecimals = static_cast<quint8>(std::clamp(decimals, 0, 255));
    rewriteText(Value());
}

void TNumEdit::SetAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(toQt(alignment));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

QString TNumEdit::displayText() const
{
    const long double v = Value();
    return FShowSeparator ? ValueToNumber(v, FDecimals, numFormat()) : ValueToFixed(v, FDecimals, numFormat());
}

bool TNumEdit::CheckRange()
{
    if (controls::CheckRange(Value(), FMinValue, FMaxValue))
        return true;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        systemBeep();
    selectAll();
    if (inFocusOut_) {
        // Qt has already made the next widget the focus widget but has not
        // told it yet: take the focus back without events, so the next
        // widget never sees a focus-in (nor a focus-out it did not earn).
        setFocus(Qt::NoFocusReason);
    } else if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    return false;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // An activated window focusing the box for the first time is an enter;
    // the window coming back to a box that kept its focus is not.
    const bool move = !entered_ || !isWindowSwitch(event->reason());
    entered_ = true;
    if (move) {
        setText(ValueToFixed(Value(), FDecimals, numFormat()));
        focusByMouse_ = event->reason() == Qt::MouseFocusReason;
    }
    QLineEdit::focusInEvent(event);
    if (move) {
        emit OnEnter();
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    focusByMouse_ = false;
    if (isWindowSwitch(event->reason())) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A box being hidden or disabled cannot keep the focus: it leaves unchecked.
    const bool canKeepFocus = isEnabled() && !isHidden() && isVisible();
    inFocusOut_ = true;
    const bool inRange = !canKeepFocus || CheckRange();
    inFocusOut_ = false;
    if (!inRange)
        return;  // focus kept; no base handling, no OnExit
    entered_ = false;
    update();
    QLineEdit::focusOutEvent(event);
    emit OnExit();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // Qt focuses the box before delivering the press that focused it.
    const bool selectAfter = focusByMouse_ && event->button() == Qt::LeftButton;
    focusByMouse_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAfter)
        selectAll();
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit OnKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QChar ch = keyEventChar(event);
    if (ch.isNull() && event->matches(QKeySequence::Paste)) {  // Shift+Insert
        if (!isReadOnly())
            pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (ch.isNull() && !event->text().isEmpty() && !event->text().at(0).isNull() &&
        event->text().at(0).category() != QChar::Other_Control) {
        // Text that is not one printable character (a character outside the
        // basic plane, a format or private-use character, a composed
        // sequence): Qt's edit would insert it as it stands. It goes through
        // the key filter like any typed character, one at a time.
        const QString typed = event->text();
        for (qsizetype i = 0; i < typed.size(); ++i) {
            if (typed.at(i).isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
                ++i;
                systemBeep();  // no digit lies outside the basic plane
                continue;
            }
            typeCharacter(typed.at(i));
        }
        event->accept();
        return;
    }
    if (ch.isNull() || ch == u'\t') {
        QLineEdit::keyPressEvent(event);  // caret keys, Delete, shortcuts without a character
        return;
    }
    typeCharacter(ch);
    event->accept();
}

void TNumEdit::typeCharacter(QChar ch)
{
    emit OnKeyPress(ch);
    if (isReadOnly()) {
        // A read-only box only copies; its text never changes here.
        if (ch.unicode() == KeyCode::CtrlC)
            copy();
        return;
    }
    KeyStep step;
    step.text = text();
    step.caret = hasSelectedText() ? selectionStart() : cursorPosition();
    step.selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    step.key = ch;
    const KeyStep before = step;
    processKey(step, FDecimals, numFormat());
    if (step.beep)
        systemBeep();
    if (step.text != before.text) {
        setText(step.text);
        setCursorPosition(step.caret);
    } else if (step.caret != before.caret || step.selLength != before.selLength) {
        setCursorPosition(step.caret);
    }
    applyCharacter(step.key);
}

void TNumEdit::applyCharacter(QChar key)
{
    if (key.isNull())
        return;
    switch (key.unicode()) {
    case KeyCode::Backspace:
        backspace();
        return;
    case KeyCode::CtrlC:
        copy();
        return;
    case KeyCode::CtrlX:
        cut();
        return;
    case KeyCode::CtrlV:
        pasteFrom(QClipboard::Clipboard);
        return;
    default:
        if (key.isPrint())
            insertIfFits(QString(key));
        return;
    }
}

void TNumEdit::pasteFrom(QClipboard::Mode mode)
{
    KeyStep s;
    s.text = text();
    s.caret = hasSelectedText() ? selectionStart() : cursorPosition();
    s.selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    const std::optional<QString> pasted = PasteText(s, QGuiApplication::clipboard()->text(mode), FDecimals, numFormat());
    if (!pasted)
        systemBeep();
    else if (!pasted->isEmpty())
        insertIfFits(*pasted);
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu, with its Paste going through the same rule as Ctrl+V.
    popUpMenuWithPaste(this, event, [this](QClipboard::Mode mode) { pasteFrom(mode); });
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the system has one: the
    // same rule again.
    if (!middleButtonPaste(this, event, [this](QClipboard::Mode mode) { pasteFrom(mode); }))
        QLineEdit::mouseReleaseEvent(event);
}

QRect TNumEdit::clientRect() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
}

bool TNumEdit::fitsWidth(const QString& candidate) const
{
    // The box does not scroll horizontally: it takes only what it can show.
    const QRect r = clientRect().marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(candidate) <= r.width() - 2 * kEditMargin;
}

void TNumEdit::insertIfFits(const QString& inserted)
{
    QString candidate = text();
    if (hasSelectedText())
        candidate.replace(selectionStart(), selectedText().size(), inserted);
    else
        candidate.insert(cursorPosition(), inserted);
    if (!fitsWidth(candidate)) {
        systemBeep();
        return;
    }
    insert(inserted);
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);

    const QString s = displayText();
    const QRect r = clientRect();
    const QFontMetrics fm = fontMetrics();
    const int textWidth = fm.horizontalAdvance(s);
    const int inset = hasFrame() ? 1 : 0;
    const int leftMargin = kEditMargin + textMargins().left() + inset;
    const int rLeft = r.left();
    const int rRight = r.left() + r.width();  // exclusive, as the formulas expect
    int x = rLeft + leftMargin;
    if (FAlignment == taRightJustify)
        x = rRight - textWidth - leftMargin - 1;
    else if (FAlignment == taCenter)
        x = (rLeft + rRight - textWidth) / 2;
    // Vertically where QLineEdit puts its own text, so nothing jumps when the
    // focus arrives; at the natural height this is the top margin.
    const int top = std::max(r.top() + inset, r.top() + (r.height() - fm.height() + 1) / 2);

    p.setClipRect(r);
    p.fillRect(r, palette().brush(QPalette::Base));
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, top + fm.ascent()), s);
}

}  // namespace est30::controls
