#pragma once
// A one-line text kept to its column, as a banded engine's fixed-width fields
// are. A text that fits its box prints as aligned. A wider one may take the
// free gap beside its box, on the side it grows to (right of a left-aligned
// text, left of a right-aligned one, both sides of a centred one), up to the
// nearest item of the band on the same line. What still does not fit is cut,
// whole glyphs dropped, so that every device and the PDF's text show the
// same characters; or, for a text that must read whole, the text is
// condensed to the size that fits.
#include "DisplayList.h"
#include "ReportBand.h"

#include <vector>

namespace est30::reporting {

// From the band's left edge to its right edge.
struct Span {
    double left = 0;
    double right = 0;
};

// Where a one-line text of `item` may print: its box widened by the free gap
// up to the nearest other item of the band whose box shares the text's line
// (texts, memos, pictures and check boxes; lines, filled boxes and
// sub-reports are not columns), less a small space so that the glyphs of two
// columns never touch. bandWidth: the band's printable width (0: no right edge).
Span freeSpan(const Band& band, ReportItem& item, double bandWidth);

// The run of `text` in `item`'s box at the item's font size and alignment.
TextRun fitTextRun(const QString& text, int face, ReportItem& item, const Band& band, double bandWidth,
                   bool condense);

// Overflow::Wrap: the least size a text is condensed to before it takes
// more lines instead.
constexpr double kWrapMinScale = 0.8;

// The runs of an Overflow::Wrap text: one, condensed if need be down to
// kWrapMinScale of its size; else one per line at its size, in the room the
// text may take, one line height apart from the item's top.
std::vector<TextRun> fitWrappedRuns(const QString& text, int face, ReportItem& item, const Band& band,
                                    double bandWidth);

}  // namespace est30::reporting
