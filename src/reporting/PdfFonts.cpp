/*
 * Gathers, per font face, which glyphs the pages use and the first code point each glyph stood
 * for, then embeds each face as a PDF Type 0 font. use is called for every text run while pages
 * are written; on a face's first run it reserves the font object, so content streams can refer to
 * it before it is written. writeAll comes after the last page. For each face, in ascending face
 * order, it subsets the font with HarfBuzz, keeping the glyph ids. It then writes the font file, a
 * descriptor, a CID font with the widths of the used glyphs, a ToUnicode CMap, and finally the
 * Type 0 font into the reserved object.
 */
#include "PdfFonts.h"

#include "FontLibrary.h"
#include "PdfWriter.h"

#include <hb-subset.h>
#include <hb.h>

#include <cstdio>
#include <stdexcept>

namespace est30::reporting {
namespace {

std::string hex4(unsigned v) {
    char buf[8];
    // Four uppercase hex digits of the low 16 bits, the form the CMap entries use.
    std::snprintf(buf, sizeof buf, "%04X", v & 0xffff);
    return buf;
}

std::string utf16Hex(char32_t cp) {
    if (cp < 0x10000)
        return hex4(cp);
    // A code point above the BMP becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives D83D and DE00.
    cp -= 0x10000;
    return hex4(0xD800 + (cp >> 10)) + hex4(0xDC00 + (cp & 0x3ff));
}

std::string subsetTag(int face, const std::vector<bool>& used) {
    // Hashes the face index and the ids of the used glyphs, so the same subset always gets the
    // same tag and different subsets of a face usually get different ones.
    unsigned h = 2166136261u ^ static_cast<unsigned>(face);
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            h = (h ^ static_cast<unsigned>(i)) * 16777619u;
    std::string tag;
    // Six letters A to Z, taken from successive base-26 digits of the hash, form the prefix before
    // '+' in the font name.
    for (int i = 0; i < 6; ++i) {
        tag += char('A' + h % 26);
        h /= 26;
    }
    return tag;
}

}  // namespace

QByteArray subsetFont(int faceIndex, const std::vector<bool>& usedGlyphs) {
    const FontFace& face = FontLibrary::instance().face(faceIndex);
    hb_subset_input_t* in = hb_subset_input_create_or_fail();
    if (!in)
        throw std::runtime_error("font subsetter unavailable");
    hb_set_t* glyphs = hb_subset_input_glyph_set(in);
    // Glyph 0 is always kept, even when no text used it.
    hb_set_add(glyphs, 0);
    for (size_t g = 0; g < usedGlyphs.size(); ++g)
        if (usedGlyphs[g])
            hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
    // Keeping the glyph ids lets the content streams use the original ids.
    hb_subset_input_set_flags(in, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* sub = hb_subset_or_fail(face.hbFace(), in);
    // The input is freed before the result is checked, so a failed subset does not leak it.
    hb_subset_input_destroy(in);
    if (!sub)
        throw std::runtime_error("font subsetting failed for " + face.path().toStdString());
    hb_blob_t* blob = hb_face_reference_blob(sub);
    unsigned len = 0;
    const char* data = hb_blob_get_data(blob, &len);
    // The blob owns its bytes, so they are copied out before the blob and the subset face are
    // destroyed.
    QByteArray out(data, static_cast<qsizetype>(len));
    hb_blob_destroy(blob);
    hb_face_destroy(sub);
    return out;
}

int PdfFonts::use(PdfWriter& w, const TextRun& run, const GlyphList& glyphs) {
    // Runs mostly keep the face of the one before.
    if (run.font != lastFace_ || !last_) {
        last_ = &fonts_[run.font];
        lastFace_ = run.font;
    }
    Usage& u = *last_;
    // A fontObject of 0 means the face is new: its object is reserved now and written later by
    // writeFont, and both tables are sized to the face's glyph count.
    if (u.fontObject == 0) {
        u.fontObject = w.reserve();
        const int n = FontLibrary::instance().face(run.font).glyphCount();
        u.unicode.assign(static_cast<size_t>(n), 0);
        u.used.assign(static_cast<size_t>(n), false);
    }
    const QChar* text = run.text.constData();
    const qsizetype size = run.text.size();
    const uint16_t* gids = glyphs.constData();
    const size_t known = u.unicode.size();
    qsizetype gi = 0;
    // Text and glyphs are walked in step, one glyph per code point, with a surrogate pair counting
    // as one code point. The walk ends at whichever of the two runs out first.
    for (qsizetype i = 0; i < size && gi < glyphs.size(); ++i, ++gi) {
        const uint16_t g = gids[gi];
        char32_t cp = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < size) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A glyph with its code point recorded is marked used already.
        if (g < known && !u.unicode[g]) {
            u.used[g] = true;
            u.unicode[g] = cp;
        }
    }
    return u.fontObject;
}

void PdfFonts::writeAll(PdfWriter& w) {
    for (auto& [face, u] : fonts_)
        writeFont(w, face, u);
}

void PdfFonts::writeFont(PdfWriter& w, int faceIndex, Usage& u) {
    const FontFace& face = FontLibrary::instance().face(faceIndex);
    const std::string name = subsetTag(faceIndex, u.used) + "+" + face.postScriptName().toStdString();
    // Four objects: the CID font, the descriptor, the font file and the ToUnicode map.
    const int cid = w.reserve(), desc = w.reserve(), file = w.reserve(), toUni = w.reserve();

    const QByteArray sub = subsetFont(faceIndex, u.used);
    // /Length1 is the length of the TrueType subset itself, as the font file stream requires.
    w.writeStream(file, "/Length1 " + std::to_string(sub.size()), std::string(sub.constData(), size_t(sub.size())), true);

    // Flag 32 marks the font nonsymbolic; 64 adds the italic bit when the face has a nonzero
    // italic angle.
    std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                    std::to_string(face.italicAngle() != 0 ? 32 + 64 : 32) + " /FontBBox [" +
                    std::to_string(face.bbox(0)) + " " + std::to_string(face.bbox(1)) + " " +
                    std::to_string(face.bbox(2)) + " " + std::to_string(face.bbox(3)) + "] /ItalicAngle ";
    appendNumber(d, face.italicAngle());
    d += " /Ascent " + std::to_string(face.ascent()) + " /Descent " + std::to_string(face.descent()) +
         " /CapHeight " + std::to_string(face.capHeight()) + " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>";
    w.writeObject(desc, d);

    // Widths: runs of consecutive used glyphs, the same integers layout used.
    std::string widths = "[";
    // For example, used glyphs 3, 4, 5 and 9 give [3 [w3 w4 w5 ] 9 [w9 ] ]. Glyphs that are not
    // listed take the default width, DW 1000.
    for (size_t g = 0; g < u.used.size();) {
        if (!u.used[g]) {
            ++g;
            continue;
        }
        widths += std::to_string(g) + " [";
        for (; g < u.used.size() && u.used[g]; ++g)
            widths += std::to_string(face.width1000(static_cast<uint16_t>(g))) + " ";
        widths += "] ";
    }
    widths += "]";
    // CIDToGIDMap /Identity holds because the subset kept the original glyph ids, which are also
    // the codes in the content streams.
    w.writeObject(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                           " /FontDescriptor " + std::to_string(desc) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W " +
                           widths + " >>");

    std::vector<std::pair<unsigned, char32_t>> map;
    // A glyph marked used whose recorded code point is 0 is left out of the ToUnicode map.
    for (size_t g = 0; g < u.used.size(); ++g)
        if (u.used[g] && u.unicode[g])
            map.push_back({static_cast<unsigned>(g), u.unicode[g]});
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Each bfchar block holds at most 100 entries: 250 mappings give blocks of 100, 100 and 50.
    for (size_t i = 0; i < map.size(); i += 100) {
        const size_t n = std::min<size_t>(100, map.size() - i);
        cmap += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            cmap += "<" + hex4(map[k].first) + "> <" + utf16Hex(map[k].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    w.writeStream(toUni, "", cmap, true);

    // Written last, into the object reserved by use, which the pages already refer to.
    w.writeObject(u.fontObject, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                    " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) +
                                    " 0 R] /ToUnicode " + std::to_string(toUni) + " 0 R >>");
}

}  // namespace est30::reporting
