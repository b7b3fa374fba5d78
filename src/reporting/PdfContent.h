#pragma once
// A display group as a PDF content stream: points from the bottom left,
// text as 2-byte glyph ids (Identity-H) moved with relative Td in whole
// hundredths of a point so positions never drift.
#include "DisplayList.h"
#include "GlyphList.h"

#include <functional>
#include <map>
#include <string>

namespace est30::reporting {

struct PdfResourceUse {
    std::map<int, int> fonts;            // face index -> font object
    std::map<std::string, int> xobjects; // resource name -> object
};

struct PdfContentHooks {
    std::function<int(const TextRun&, const GlyphList&)> font;  // font object of the run's face; records its glyphs
    std::function<int(const QImage&)> image;         // image object
};

void appendNumber(std::string& out, double v);  // at most two decimals
void appendContent(std::string& out, const DisplayGroup& g, double pageHeightPt, const PdfContentHooks& hooks,
                   PdfResourceUse& use);
void appendGlyphString(std::string& out, const GlyphList& glyphs);

}  // namespace est30::reporting
