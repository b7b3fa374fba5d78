#pragma once
// One font file: glyph ids and advances read once, in the same whole
// thousandths of an em that the PDF W array carries, so laid-out widths and
// embedded widths agree exactly (right-aligned columns end where they should).
#include <QByteArray>
#include <QString>
#include "GlyphList.h"

#include <cstdint>
#include <vector>

struct hb_face_t;
struct hb_blob_t;

namespace est30::reporting {

class FontFace {
public:
    explicit FontFace(const QString& path);  // throws std::runtime_error
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const QString& path() const { return path_; }
    QByteArray postScriptName() const { return psName_; }
    hb_face_t* hbFace() const { return face_; }

    // Glyph of a code point, 0 (.notdef) when the font lacks it.
    uint16_t glyph(char32_t cp) const;
    // One glyph per code point: no shaping, so the text maps back glyph by glyph.
    GlyphList glyphs(const QString& text) const;
    // The text as this font prints it, one glyph per code point: composed
    // (an accent typed as a second code point joins its letter), control
    // characters as blanks (line breaks kept as '\n' when asked, for a
    // memo), invisible format characters (soft hyphen, zero-width and
    // direction marks) and accents the font lacks left out (the letter
    // prints alone), and each other character the font has no glyph for as
    // a white square: the reader sees that something is there, and the
    // PDF's text reads what the page shows.
    QString printable(const QString& text, bool keepLineBreaks = false) const;
    // printable(text), and its width in thousandths of an em.
    QString printable(const QString& text, int& width1000) const;
    int width1000(uint16_t gid) const { return gid < widths_.size() ? widths_[gid] : 0; }
    int textWidth1000(const GlyphList& glyphs) const;
    double textWidthMm(const GlyphList& glyphs, double sizePt) const;
    double textWidthMm(const QString& text, double sizePt) const;
    int textWidth1000(const QString& text) const;

    // Vertical metrics in thousandths of an em.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }   // negative
    int lineGap() const { return lineGap_; }
    int capHeight() const { return capHeight_; }
    int bbox(int i) const { return bbox_[i]; }  // xMin, yMin, xMax, yMax
    double italicAngle() const { return italicAngle_; }
    double ascentMm(double sizePt) const;
    double lineHeightMm(double sizePt) const;
    int glyphCount() const { return static_cast<int>(widths_.size()); }

private:
    QString path_;
    QByteArray psName_;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    std::vector<uint16_t> bmp_;      // code point -> glyph for the BMP
    std::vector<int> widths_;
    // Advances of U+0000..U+00FF, which nearly every text of a report is
    // made of: one look-up instead of two when a text is measured.
    int latin1Widths_[256] = {};
    int ascent_ = 0, descent_ = 0, lineGap_ = 0, capHeight_ = 0;
    int bbox_[4] = {0, 0, 0, 0};
    double italicAngle_ = 0;
};

}  // namespace est30::reporting
