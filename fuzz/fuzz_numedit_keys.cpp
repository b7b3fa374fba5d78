// The numeric edit box's key steps on arbitrary edit states: text, caret,
// selection, decimals, separators and the typed character. The caret and
// selection stay inside the text, as the edit control keeps them.
#include "FuzzInput.h"

#include "controls/NumEditKeys.h"

#include <algorithm>

using namespace est30::controls;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    static const QChar separators[] = {u',', u'.', u' ', u'\'', QChar(0x00A0), QChar(0x066B)};
    NumFormat fmt;
    fmt.decimalSeparator = separators[data[0] % 6];
    fmt.thousandsSeparator = separators[data[1] % 6];
    const int decimals = data[2] % 20;
    const QString text = est30::fuzz::text(data + 6, size - 6);
    KeyStep s;
    s.text = text.left(text.size() - 1);
    s.key = text.isEmpty() ? QChar() : text.back();
    if (data[3] == 0xFF)
        s.key = QChar(static_cast<char16_t>(data[4] % 32));  // Ctrl+C/V/X, Backspace, Enter...
    s.caret = s.text.isEmpty() ? 0 : data[4] % (s.text.size() + 1);
    s.selLength = data[5] % (s.text.size() - s.caret + 1);
    processKey(s, decimals, fmt);
    // What the edit control then does with the state.
    if (s.caret < 0 || s.caret > s.text.size() || s.selLength < 0 || s.caret + s.selLength > s.text.size())
        __builtin_trap();
    (void)ValueToFixed(TextToValue(s.text, fmt), decimals, fmt);
    (void)ValueToNumber(TextToValue(s.text, fmt), decimals, fmt);
    return 0;
}
