/*
 * Applies the numeric edit box's key rules to a KeyStep in place. processKey runs the filter,
 * sign, separator and decimal-limit steps in that order, and each step sees the key as the
 * previous one left it. Every step returns early on a null key, so a key that is refused or
 * consumed stops the rest. PasteText is separate: it checks that a paste would leave a text of the
 * accepted form.
 */
#include "controls/NumEditKeys.h"

#include <algorithm>

namespace est30::controls {

void FilterKey(KeyStep& s, int decimals, const NumFormat& fmt)
{
    if (s.key.isNull())
        return;
    // Both "," and "." become the locale's separator before the admit check, so the later steps
    // compare only against fmt.decimalSeparator.
    if (s.key == u',' || s.key == u'.')
        s.key = fmt.decimalSeparator;
    const char16_t c = s.key.unicode();
    const bool admitted = c == KeyCode::CtrlC || c == KeyCode::Backspace || c == KeyCode::CtrlV ||
                          c == KeyCode::CtrlX || c == u',' || c == u'-' || c == u'.' ||
                          (c >= u'0' && c <= u'9');
    if (!admitted) {
        s.refuse();
        return;
    }
    // With the caret at the start of a negative number and nothing selected, every key except "-"
    // is refused, Backspace and the clipboard keys included.
    if (c != u'-' && s.caret == 0 && s.selLength == 0 && TextToValue(s.text, fmt) < 0) {
        s.refuse();  // nothing may be typed in front of the minus sign
        return;
    }
    if (s.key == fmt.decimalSeparator && decimals == 0)
        s.refuse();
}

void ToggleSign(KeyStep& s, const NumFormat& fmt)
{
    // When the selection covers the whole text (an empty text counts), the "-" is left for the
    // control to type over it.
    if (s.key != u'-' || s.selectionCoversText())
        return;
    const int oldLength = static_cast<int>(s.text.size());
    // A value of zero leaves the text unchanged, but the key is still consumed below.
    const long double value = TextToValue(s.text, fmt);
    if (value > 0)
        s.text.prepend(u'-');
    else if (value < 0)
        s.text.remove(0, 1);
    // The caret moves by the change in length so it stays on the same digit: "12" with the caret
    // at 1 becomes "-12" with the caret at 2; removing the sign with the caret at 0 clamps it to
    // 0.
    s.caret = std::max(0, s.caret + static_cast<int>(s.text.size()) - oldLength);
    s.selLength = 0;
    s.key = QChar();
}

void HandleDecimalSeparator(KeyStep& s, int decimals, const NumFormat& fmt)
{
    if (s.key.isNull() || s.key != fmt.decimalSeparator || s.selectionCoversText())
        return;
    // indexOf gives -1 when there is no separator, so p is 0 then.
    const int p = static_cast<int>(s.text.indexOf(fmt.decimalSeparator)) + 1;  // 1-based, 0 = none
    if (p > 0) {
        s.caret = p;  // just after the existing separator
        s.selLength = 0;
        s.key = QChar();
    } else if (s.caret + decimals < s.text.size()) {
        s.text.truncate(s.caret + decimals);
        s.selLength = 0;
    }
}

void LimitDecimals(KeyStep& s, int decimals, const NumFormat& fmt)
{
    if (s.key.isNull())
        return;
    // Only an inserted character needs room; Backspace and the clipboard keys
    // insert nothing (dropping a digit for Ctrl+X with no selection would lose it).
    const char16_t c = s.key.unicode();
    if (c == KeyCode::Backspace || c == KeyCode::CtrlC || c == KeyCode::CtrlV || c == KeyCode::CtrlX)
        return;
    const int p = static_cast<int>(s.text.indexOf(fmt.decimalSeparator)) + 1;
    const int length = static_cast<int>(s.text.size());
    // Nothing to do without a separator, with the caret in the integer part, while fewer than
    // `decimals` digits follow the separator (length - p counts them), or when a selection will be
    // replaced.
    if (p == 0 || s.caret < p || length - p < decimals || s.selLength != 0)
        return;
    // "1,23" with 2 decimals and the caret at 2 loses its last digit, so typing 9 gives "1,92";
    // with the caret at the end the digit is refused.
    if (s.caret < length)
        s.text.chop(1);  // room for the digit about to be inserted
    else
        s.refuse();
}

void processKey(KeyStep& s, int decimals, const NumFormat& fmt)
{
    FilterKey(s, decimals, fmt);
    ToggleSign(s, fmt);
    HandleDecimalSeparator(s, decimals, fmt);
    LimitDecimals(s, decimals, fmt);
}

std::optional<QString> PasteText(const KeyStep& s, const QString& clipboard, int decimals, const NumFormat& fmt)
{
    // Only the first line counts, with carriage returns dropped and surrounding blanks trimmed.
    QString pasted = clipboard.section(u'\n', 0, 0).remove(u'\r').trimmed();
    for (QChar& c : pasted)
        if (c == u',' || c == u'.')
            c = fmt.decimalSeparator;
    // An empty paste returns an empty string rather than nullopt, meaning nothing is inserted.
    if (pasted.isEmpty())
        return pasted;
    QString result = s.text;
    // The check runs on the text as it would read after the selection is replaced, not on the
    // clipboard alone.
    result.replace(s.caret, s.selLength, pasted);
    const auto digit = [&](int i) { return i < result.size() && result.at(i) >= u'0' && result.at(i) <= u'9'; };
    int i = 0;
    if (i < result.size() && result.at(i) == u'-')
        ++i;
    while (digit(i))
        ++i;
    if (i < result.size() && result.at(i) == fmt.decimalSeparator) {
        const int separator = i++;
        while (digit(i))
            ++i;
        // A separator is refused when no decimals are allowed or when more than `decimals` digits
        // follow it.
        if (decimals == 0 || i - separator - 1 > decimals)
            return std::nullopt;
    }
    // Anything left over, such as a second separator, a letter or a minus sign after the start,
    // refuses the paste.
    if (i != result.size())
        return std::nullopt;
    return pasted;
}

}  // namespace est30::controls
