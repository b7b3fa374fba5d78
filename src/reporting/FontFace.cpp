/*
 * Loads a font file through HarfBuzz once and turns its metrics into whole thousandths of an em: a
 * glyph advance table, a code point to glyph table for the Basic Multilingual Plane, a shortcut
 * for U+0000..U+00FF, vertical metrics, the head bounding box, the italic angle and the PostScript
 * name. Glyph lookup, glyphs() and the width functions read only these tables. So a text maps to
 * one glyph per code point, and its width is the sum of the same integers. printable() rewrites a
 * text into what those tables can show, before it is measured or drawn.
 */
#include "FontFace.h"

#include "Units.h"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <stdexcept>

namespace est30::reporting {
namespace {

// Rounds to the nearest thousandth: 1139 units in a 2048-unit em give 556.15, so 556. upem is
// never zero here, since the constructor throws first.
int to1000(int units, int upem) { return static_cast<int>(std::lround(units * 1000.0 / upem)); }

// Big-endian signed 16-bit read: bytes FF 38 give -200.
int16_t be16(const char* p) { return static_cast<int16_t>((uint8_t(p[0]) << 8) | uint8_t(p[1])); }

}  // namespace

FontFace::FontFace(const QString& path) : path_(path) {
    blob_ = hb_blob_create_from_file_or_fail(path.toLocal8Bit().constData());
    if (!blob_)
        throw std::runtime_error("cannot read font file " + path.toStdString());
    face_ = hb_face_create(blob_, 0);
    const unsigned upem = hb_face_get_upem(face_);
    const unsigned count = hb_face_get_glyph_count(face_);
    if (upem == 0 || count == 0)
        throw std::runtime_error("not a usable font: " + path.toStdString());

    // No scale is set, so advances and extents come in font units, which to1000 then divides by
    // upem.
    hb_font_t* font = hb_font_create(face_);  // scale = upem: advances in font units
    widths_.resize(count);
    for (unsigned g = 0; g < count; ++g)
        widths_[g] = to1000(hb_font_get_glyph_h_advance(font, g), upem);

    // Every BMP code point starts at glyph 0, so one absent from the font maps to .notdef without
    // a check.
    bmp_.assign(0x10000, 0);
    hb_set_t* unicodes = hb_set_create();
    hb_face_collect_unicodes(face_, unicodes);
    hb_codepoint_t cp = HB_SET_VALUE_INVALID;
    // The set is walked in ascending order, so the first code point past U+FFFF ends the loop;
    // those are looked up on demand by glyph().
    while (hb_set_next(unicodes, &cp)) {
        if (cp >= 0x10000)
            break;
        hb_codepoint_t g = 0;
        if (hb_font_get_nominal_glyph(font, cp, &g))
            bmp_[cp] = static_cast<uint16_t>(g);
    }
    hb_set_destroy(unicodes);
    // Filled after bmp_, so a Latin-1 character the font lacks takes the advance of glyph 0.
    for (int c = 0; c < 256; ++c)
        latin1Widths_[c] = widths_[bmp_[c]];

    hb_font_extents_t ext{};
    hb_font_get_h_extents(font, &ext);
    ascent_ = to1000(ext.ascender, upem);
    descent_ = to1000(ext.descender, upem);
    lineGap_ = to1000(ext.line_gap, upem);
    hb_position_t cap = 0;
    // A font without a cap height takes its ascent instead.
    capHeight_ = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap) ? to1000(cap, upem) : ascent_;
    hb_font_destroy(font);

    hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
    unsigned len = 0;
    const char* d = hb_blob_get_data(head, &len);
    // The four signed values from byte 36 of the head table are what bbox() returns, in its order;
    // a shorter table leaves them zero.
    if (len >= 44)
        for (int i = 0; i < 4; ++i)
            bbox_[i] = to1000(be16(d + 36 + 2 * i), upem);
    hb_blob_destroy(head);

    hb_blob_t* post = hb_face_reference_table(face_, HB_TAG('p', 'o', 's', 't'));
    d = hb_blob_get_data(post, &len);
    if (len >= 8) {
        // Bytes 4..7 of the post table hold a signed 16.16 fixed-point angle: -786432 gives -12
        // degrees.
        const int32_t fixed = (int32_t(uint8_t(d[4])) << 24) | (uint8_t(d[5]) << 16) | (uint8_t(d[6]) << 8) | uint8_t(d[7]);
        italicAngle_ = fixed / 65536.0;
    }
    hb_blob_destroy(post);

    char name[128] = {0};
    unsigned nameLen = sizeof name;
    // nameLen carries the buffer size in; a positive result means the face has a PostScript name.
    if (hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &nameLen, name) > 0)
        psName_ = QByteArray(name);
    // Never empty: an absent or empty name becomes "Font".
    if (psName_.isEmpty())
        psName_ = "Font";
}

FontFace::~FontFace() {
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

uint16_t FontFace::glyph(char32_t cp) const {
    if (cp < 0x10000)
        return bmp_[cp];
    // Outside the BMP each call builds a temporary font; the lookup's result is ignored, so a
    // missing code point leaves g at 0.
    hb_font_t* font = hb_font_create(face_);
    hb_codepoint_t g = 0;
    hb_font_get_nominal_glyph(font, cp, &g);
    hb_font_destroy(font);
    return static_cast<uint16_t>(g);
}

GlyphList FontFace::glyphs(const QString& text) const {
    // At most one glyph per UTF-16 unit: written in place, cut at the end.
    const qsizetype n = text.size();
    // Sized to the UTF-16 length, the upper bound: a surrogate pair gives one glyph for two units,
    // so k can end below n.
    GlyphList out(n);
    const QChar* s = text.constData();
    const uint16_t* bmp = bmp_.data();
    uint16_t* g = out.data();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        // A lone surrogate is not paired and goes through bmp_ as a unit of its own.
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            g[k++] = glyph(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else {
            g[k++] = bmp[c.unicode()];
        }
    }
    out.resize(k);
    return out;
}

namespace {

// Printable Latin-1, which nearly every text of a report is made of.
bool plain(char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c != 0xAD && c <= 0xFF); }

}  // namespace

// Sums Latin-1 advances while checking the text. At the first character outside plain() the
// partial sum is dropped, and the text goes through the full rewrite and a second measure.
QString FontFace::printable(const QString& text, int& width1000) const {
    // One pass for the usual text: checked and measured together.
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    int w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (!plain(c)) {
            QString out = printable(text);
            width1000 = textWidth1000(out);
            return out;
        }
        w += latin1Widths_[c];
    }
    width1000 = w;
    return text;
}

QString FontFace::printable(const QString& text, bool keepLineBreaks) const {
    // Nearly every text of a report is printable Latin-1: returned as it is.
    qsizetype i = 0;
    // When every unit is printable Latin-1, the text comes back unchanged, without normalization.
    while (i < text.size() && plain(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text;
    // Composed first, so a letter followed by a combining accent becomes one precomposed code
    // point where Unicode has one.
    const QString t = text.normalized(QString::NormalizationForm_C);
    const QChar missing = bmp_[0x25A1] ? QChar(0x25A1) : QLatin1Char('?');
    QString out;
    out.reserve(t.size());
    for (qsizetype k = 0; k < t.size(); ++k) {
        char32_t cp = t.at(k).unicode();
        if (t.at(k).isHighSurrogate() && k + 1 < t.size() && t.at(k + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(t.at(k), t.at(k + 1));
            ++k;
        }
        // CR, LF, NEL and the two Unicode separators each count as one break; CR LF is taken as a
        // pair, giving one '\n' or blank, not two.
        if (cp == '\r' || cp == '\n' || cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
            if (cp == '\r' && k + 1 < t.size() && t.at(k + 1) == QLatin1Char('\n'))
                ++k;
            out += keepLineBreaks ? QLatin1Char('\n') : QLatin1Char(' ');
            continue;
        }
        switch (QChar::category(cp)) {
        case QChar::Other_Control:
            out += QLatin1Char(' ');
            continue;
        case QChar::Other_Format:
            continue;
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            // An accent the font lacks and no precomposed letter took in:
            // its letter reads better alone than followed by a square.
            if (glyph(cp) == 0)
                continue;
            break;
        default:
            break;
        }
        if (glyph(cp) == 0) {
            out += missing;
        } else if (QChar::requiresSurrogates(cp)) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
    }
    return out;
}

int FontFace::textWidth1000(const GlyphList& glyphs) const {
    int w = 0;
    for (uint16_t g : glyphs)
        w += width1000(g);
    return w;
}

double FontFace::textWidthMm(const GlyphList& glyphs, double sizePt) const {
    // Thousandths times points over 1000 give points: 2300 at 10 pt is 23 pt, then converted to
    // millimetres.
    return ptToMm(textWidth1000(glyphs) * sizePt / 1000.0);
}

double FontFace::textWidthMm(const QString& text, double sizePt) const {
    return ptToMm(textWidth1000(text) * sizePt / 1000.0);
}

// The same sum glyphs() would give, without building a list: Latin-1 from the shortcut table,
// pairs through glyph(), other units through bmp_.
int FontFace::textWidth1000(const QString& text) const {
    int w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 256) {
            w += latin1Widths_[c.unicode()];
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            w += width1000(glyph(QChar::surrogateToUcs4(c, text.at(i + 1))));
            ++i;
        } else {
            w += width1000(bmp_[c.unicode()]);
        }
    }
    return w;
}

double FontFace::ascentMm(double sizePt) const { return ptToMm(ascent_ * sizePt / 1000.0); }

double FontFace::lineHeightMm(double sizePt) const {
    // descent is negative, so subtracting it adds the depth: ascent 905, descent -212 and gap 33
    // give 1150 thousandths, 11.5 pt at 10 pt.
    return ptToMm((ascent_ - descent_ + lineGap_) * sizePt / 1000.0);
}

}  // namespace est30::reporting
