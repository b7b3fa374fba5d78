#pragma once
// The four key steps of the numeric edit box, run on every typed character
// before the edit control inserts it. Plain functions over the edit state so
// they can be tested without a window.
#include "controls/NumberText.h"

#include <QChar>
#include <QString>

#include <optional>

namespace est30::controls {

namespace KeyCode {
inline constexpr char16_t CtrlC = 3;
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Enter = 13;
inline constexpr char16_t CtrlV = 22;
inline constexpr char16_t CtrlX = 24;
}  // namespace KeyCode

// Text, caret (0-based SelStart) and selection length before the character is
// applied, and the character itself (null = none). A step that rewrites the
// text or moves the caret clears the selection, as the edit control does.
struct KeyStep {
    QString text;
    int caret = 0;
    int selLength = 0;
    QChar key;
    bool beep = false;  // the character was refused

    bool selectionCoversText() const { return selLength == text.size(); }
    void refuse()
    {
        beep = true;
        key = QChar();
    }
};

// Admits Ctrl+C/V/X, Backspace, digits, "-" and the decimal separator ("," and
// "." both become the locale's separator); nothing in front of a minus sign.
void FilterKey(KeyStep& s, int decimals, const NumFormat& fmt);
// "-" flips the sign in place and keeps the caret on the same digit.
void ToggleSign(KeyStep& s, const NumFormat& fmt);
// A second separator jumps behind the first; a first one cuts the text so at
// most `decimals` digits follow it.
void HandleDecimalSeparator(KeyStep& s, int decimals, const NumFormat& fmt);
// Keeps the number of decimals: a digit typed into full decimals replaces the
// last one, at the end it is refused.
void LimitDecimals(KeyStep& s, int decimals, const NumFormat& fmt);

// The four steps in their order.
void processKey(KeyStep& s, int decimals, const NumFormat& fmt);

// What a paste (Ctrl+V, Shift+Insert, the edit menu) puts in place of the
// selection: the clipboard's first line without the blanks around it, "," and
// "." as the decimal separator, when the text it makes is one the keys could
// have typed (a leading minus, digits, one separator with at most `decimals`
// digits after it). Null when refused; an empty text pastes nothing.
std::optional<QString> PasteText(const KeyStep& s, const QString& clipboard, int decimals, const NumFormat& fmt);

}  // namespace est30::controls
