#pragma once
// A display group as a PDF content stream: points from the bottom left,
// text as 2-byte glyph ids (Identity-H) moved with relative Td in whole
// hundredths of a point so positions never drift.
#include "DisplayList.h"
#include "GlyphList.h"

#include <QString>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace est30::reporting {

struct PdfResourceUse {
    std::map<int, int> fonts;            // face index -> font object
    std::map<std::string, int> xobjects; // resource name -> object
};

// The glyph strings of texts written before: a caption, a repeated value's
// text or a memo's lines share their characters from row to row and page to
// page, so they are mapped to glyphs, recorded in the font and escaped once.
// A text's slot comes from its characters' address; a hit is checked on the
// characters themselves, which the entry holds as a copy of its own, so the
// writing thread never shares (nor frees) the layout's strings. Most texts
// of the data are met once: a text is kept only when its address comes
// again (a hint, compared without reading through it), so those cost no copy.
class PdfTextCache {
public:
    struct Entry {
        std::u16string text;
        int font = -1;
        int fontObject = 0;
        std::string glyphs;  // the escaped string, with its parentheses
    };
    // The run's entry, or null; then `keep` tells whether the text is worth
    // storing (its address came before).
    const Entry* find(const TextRun& run, bool& keep) {
        keep = false;
        if (!cacheable(run))
            return nullptr;
        Slot& s = slots_[slotOf(run)];
        const Entry& e = s.entry;
        const size_t n = size_t(run.text.size());
        if (e.font == run.font && e.text.size() == n && std::memcmp(e.text.data(), run.text.constData(), n * 2) == 0)
            return &e;
        keep = s.seen == run.text.constData() && s.seenFont == run.font;
        s.seen = run.text.constData();
        s.seenFont = run.font;
        return nullptr;
    }
    void store(const TextRun& run, int fontObject, const char* glyphs, size_t size);

private:
    struct Slot {
        Entry entry;
        const QChar* seen = nullptr;  // last address that missed; never read through
        int seenFont = -1;
    };
    static constexpr size_t kSlots = 4096;
    static bool cacheable(const TextRun& run) { return run.text.data_ptr().isMutable(); }  // allocated, not raw data
    static size_t slotOf(const TextRun& run) {
        const auto a = reinterpret_cast<uintptr_t>(run.text.constData());
        return ((a >> 4) ^ (a >> 16) ^ size_t(run.font) * 0x9E37u) & (kSlots - 1);
    }
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

struct PdfContentHooks {
    std::function<int(const TextRun&, const GlyphList&)> font;  // font object of the run's face; records its glyphs
    std::function<int(const QImage&)> image;         // image object
    PdfTextCache* texts = nullptr;                   // optional
};

void appendNumber(std::string& out, double v);  // at most two decimals
void appendContent(std::string& out, const DisplayGroup& g, double pageHeightPt, const PdfContentHooks& hooks,
                   PdfResourceUse& use);
void appendGlyphString(std::string& out, const GlyphList& glyphs);

}  // namespace est30::reporting
