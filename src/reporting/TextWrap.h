#pragma once
// Breaking a memo's text into lines that fit its width.
#include "FontFace.h"

#include <QString>
#include <QStringList>

namespace est30::reporting {

enum class WrapMode { AnyCharacter, Words };

// Hard line breaks always break. Words mode breaks after the last blank that
// fits and falls back to characters for a word wider than the line; blanks
// at a word break are dropped.
QStringList wrapText(const QString& text, const FontFace& face, double sizePt, double widthMm, WrapMode mode);

}  // namespace est30::reporting
