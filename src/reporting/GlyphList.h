#pragma once
// The glyphs of one laid-out text. Most texts of a report are short codes,
// dates and weights: kept inline, they cost no allocation of their own.
#include <QVarLengthArray>
#include <cstdint>

namespace est30::reporting {

using GlyphList = QVarLengthArray<uint16_t, 20>;

}  // namespace est30::reporting
