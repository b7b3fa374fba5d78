#pragma once
// The fonts a PDF document uses: glyphs are recorded as pages are written;
// at the end each font is embedded once as a subset (HarfBuzz subsetter,
// glyph ids kept) with its widths and a ToUnicode map for search and copy.
#include "DisplayList.h"
#include "GlyphList.h"

#include <QByteArray>
#include <map>
#include <vector>

namespace est30::reporting {

class PdfWriter;

class PdfFonts {
public:
    // Font object for the run's face (reserved on first use); records its glyphs.
    int use(PdfWriter& w, const TextRun& run, const GlyphList& glyphs);
    // Writes every recorded font's objects.
    void writeAll(PdfWriter& w);

private:
    struct Usage {
        int fontObject = 0;
        std::vector<char32_t> unicode;  // by glyph id; 0 = unused
        std::vector<bool> used;
    };
    void writeFont(PdfWriter& w, int face, Usage& u);
    std::map<int, Usage> fonts_;
    int lastFace_ = -1;
    Usage* last_ = nullptr;  // fonts_[lastFace_]: map nodes stay put
};

QByteArray subsetFont(int faceIndex, const std::vector<bool>& usedGlyphs);  // throws std::runtime_error

}  // namespace est30::reporting
