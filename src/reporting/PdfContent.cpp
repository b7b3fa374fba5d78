/*
 * Turns a display group into PDF content-stream operators: rectangles first, then images, then
 * lines, then texts, so each kind is drawn over the one before. Millimetres measured from the top
 * are turned into points measured from the bottom through pageHeightPt. Every number is rounded to
 * hundredths of a point and written with at most two decimals. Colour, line width and font
 * operators are written only when they change from the item before. Text runs get their glyph
 * strings through hooks.font, or from the optional PdfTextCache when the same characters were
 * escaped before, and each font and image used is entered in `use` so the caller can build the
 * page's resources.
 */
#include "PdfContent.h"

#include "FontLibrary.h"
#include "Units.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace est30::reporting {
namespace {

// 24 bytes hold any long long: at most 19 digits and a sign.
void appendInt(std::string& out, long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A length in hundredths of a point written as a decimal.
void appendHundredths(std::string& out, long long h) {
    // 1250 is written 12.5, -305 is written -3.05 and 700 is written 7: a trailing zero of the
    // fraction is left out, and so is a zero fraction.
    if (h < 0) {
        out += '-';
        h = -h;
    }
    appendInt(out, h / 100);
    const int f = static_cast<int>(h % 100);
    if (f) {
        out += '.';
        out += char('0' + f / 10);
        if (f % 10)
            out += char('0' + f % 10);
    }
}

// std::llround without the library call: halves away from zero. (The part
// after the point, x - trunc(x), is exact.)
long long hundredths(double pt) {
    const double x = pt * 100.0;
    // Values of 2^62 or more, and NaN (which fails every comparison), are left to llround, so the
    // cast below never leaves the range of long long.
    if (!(std::abs(x) < 0x1p62))
        return std::llround(x);
    // The cast truncates toward zero, so f has the sign of x and the step away from zero is taken
    // on either side: 1234.5 gives r 1234 and f 0.5, which rounds to 1235; -2.5 gives r -2 and f
    // -0.5, which rounds to -3.
    auto r = static_cast<long long>(x);
    const double f = x - static_cast<double>(r);
    if (f >= 0.5)
        ++r;
    else if (f <= -0.5)
        --r;
    return r;
}

// appendHundredths into a buffer of at least 24 bytes; returns the end.
char* putHundredths(char* p, long long h) {
    if (h < 0) {
        *p++ = '-';
        h = -h;
    }
    // h / 100 has at most 17 digits, so 21 bytes are ample. With the sign, the point and two
    // decimals the result stays within 24 bytes.
    p = std::to_chars(p, p + 21, h / 100).ptr;
    const int f = static_cast<int>(h % 100);
    if (f) {
        *p++ = '.';
        *p++ = char('0' + f / 10);
        if (f % 10)
            *p++ = char('0' + f % 10);
    }
    return p;
}

void appendColor(std::string& out, QRgb c, const char* op) {
    // Each channel is written as a fraction of 255 in hundredths: 128 gives 0.5 and 255 gives 1.
    // Alpha is not written.
    appendNumber(out, qRed(c) / 255.0);
    out += ' ';
    appendNumber(out, qGreen(c) / 255.0);
    out += ' ';
    appendNumber(out, qBlue(c) / 255.0);
    out += ' ';
    out += op;
    out += '\n';
}

}  // namespace

void appendNumber(std::string& out, double v) { appendHundredths(out, hundredths(v)); }

void PdfTextCache::store(const TextRun& run, int fontObject, const char* glyphs, size_t size) {
    // Replaces whatever the slot held before; find reaches the same slot from the run's address
    // and font.
    Entry& e = slots_[slotOf(run)].entry;
    e.text.assign(reinterpret_cast<const char16_t*>(run.text.constData()), size_t(run.text.size()));
    e.font = run.font;
    e.fontObject = fontObject;
    e.glyphs.assign(glyphs, size);
}

void appendGlyphString(std::string& out, const GlyphList& glyphs) {
    // Bytes that a string cannot hold as they are: a bare CR would be read
    // back as a line feed; ( ) \ would end or escape the string.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        plain.fill(true);
        plain['('] = plain[')'] = plain['\\'] = plain['\r'] = false;
        return plain;
    }();
    // Worst case every byte escaped: 4 bytes per glyph.
    const size_t start = out.size();
    // Sized up front so the loop can write through a raw pointer without reallocating; the resize
    // at the end trims the unused tail.
    out.resize(start + 2 + size_t(glyphs.size()) * 4);
    char* p = out.data() + start;
    *p++ = '(';
    auto put = [&p](unsigned char b) {
        if (kPlain[b]) {
            *p++ = char(b);
        } else {
            *p++ = '\\';
            *p++ = b == '\r' ? 'r' : char(b);
        }
    };
    for (uint16_t g : glyphs) {
        // Each glyph id is written high byte first, as a 2-byte Identity-H code. For example glyph
        // 0x0128 is the bytes 0x01 and '(', and it is written as 0x01, a backslash, then '('.
        const auto hi = static_cast<unsigned char>(g >> 8), lo = static_cast<unsigned char>(g & 0xff);
        if (kPlain[hi] && kPlain[lo]) {
            p[0] = char(hi);
            p[1] = char(lo);
            p += 2;
        } else {
            put(hi);
            put(lo);
        }
    }
    *p++ = ')';
    out.resize(static_cast<size_t>(p - out.data()));
}

void appendContent(std::string& out, const DisplayGroup& g, double pageHeightPt, const PdfContentHooks& hooks,
                   PdfResourceUse& use) {
    auto X = [](double mm) { return mmToPt(mm); };
    // The layout measures from the top of the page and PDF from the bottom, so Y flips against the
    // page height.
    auto Y = [&](double mm) { return pageHeightPt - mmToPt(mm); };

    QRgb fill = 0xff000000;
    bool fillSet = false;
    for (const RectItem& r : g.rects) {
        // The colour is written for the first rectangle and then only on a change, so a run of
        // rectangles in one colour costs a single rg.
        if (!fillSet || r.fill != fill) {
            appendColor(out, r.fill, "rg");
            fill = r.fill;
            fillSet = true;
        }
        appendNumber(out, X(r.x));
        out += ' ';
        // re takes the lower-left corner, which after the flip is the rectangle's bottom edge, y +
        // h.
        appendNumber(out, Y(r.y + r.h));
        out += ' ';
        appendNumber(out, X(r.w));
        out += ' ';
        appendNumber(out, mmToPt(r.h));
        out += " re f\n";
    }
    for (const ImageItem& im : g.images) {
        const int id = hooks.image(im.image);
        const std::string name = "Im" + std::to_string(id);
        use.xobjects[name] = id;
        // q and Q confine the cm scaling to this image. The XObject's unit square is stretched to
        // w by h points, with its lower-left corner on the image's bottom edge.
        out += "q ";
        appendNumber(out, X(im.w));
        out += " 0 0 ";
        appendNumber(out, mmToPt(im.h));
        out += ' ';
        appendNumber(out, X(im.x));
        out += ' ';
        appendNumber(out, Y(im.y + im.h));
        out += " cm /" + name + " Do Q\n";
    }
    if (!g.lines.empty()) {
        float width = -1;
        QRgb stroke = 0xff000000;
        bool strokeSet = false;
        for (const LineItem& l : g.lines) {
            // width starts at -1, so the first line always sets its width.
            if (l.widthPt != width) {
                appendNumber(out, l.widthPt);
                out += " w\n";
                width = l.widthPt;
            }
            if (!strokeSet || l.color != stroke) {
                appendColor(out, l.color, "RG");
                stroke = l.color;
                strokeSet = true;
            }
            appendNumber(out, X(l.x1));
            out += ' ';
            appendNumber(out, Y(l.y1));
            out += " m ";
            appendNumber(out, X(l.x2));
            out += ' ';
            appendNumber(out, Y(l.y2));
            out += " l S\n";
        }
    }
    if (g.texts.empty())
        return;
    out += "BT\n";
    // rg also sets the fill used for text, while the text colour below is tracked from black. When
    // the last rectangle left a fill other than black, it is reset here so that the tracking
    // matches the real state.
    if (fillSet && fill != 0xff000000)
        out += "0 g\n";
    QRgb color = 0xff000000;
    int font = -1;
    float size = -1;
    // Td moves from the start of the previous text line, which BT sets to the origin. cx and cy
    // hold that position in whole hundredths, so each move is an exact integer difference and
    // rounding never accumulates. For example, a first run at 5669, 80000 writes 56.69 800 Td, and
    // a next run at 5669, 78500 writes 0 -15 Td.
    long long cx = 0, cy = 0;
    const FontLibrary& lib = FontLibrary::instance();
    int recorded = -1;  // the face last entered in use.fonts
    // The texts were made on another thread: each one's characters are
    // fetched a few runs ahead instead of waited for.
    constexpr size_t kAhead = 4;
    const size_t count = g.texts.size();
    for (size_t i = 0; i < count && i < kAhead; ++i)
        __builtin_prefetch(g.texts[i].text.constData());
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(g.texts[i + kAhead].text.constData());
        const TextRun& t = g.texts[i];
        // An empty run writes nothing, not even a change of font or position.
        if (t.text.isEmpty())
            continue;
        bool keep = false;
        const PdfTextCache::Entry* known = hooks.texts ? hooks.texts->find(t, keep) : nullptr;
        GlyphList glyphs;
        int obj = 0;
        // A cached entry carries the font object and the escaped glyphs. hooks.font is then not
        // called, so this run's glyphs are not recorded again.
        if (known) {
            obj = known->fontObject;
        } else {
            glyphs = lib.face(t.font).glyphs(t.text);
            obj = hooks.font(t, glyphs);
        }
        // use.fonts is written only when the face differs from the one entered last, which saves a
        // map insert for each run in the same face. The Tf name below is /F followed by the same
        // face index.
        if (t.font != recorded) {
            use.fonts[t.font] = obj;
            recorded = t.font;
        }
        if (t.font != font || t.sizePt != size) {
            out += "/F";
            appendInt(out, t.font);
            out += ' ';
            appendNumber(out, t.sizePt);
            out += " Tf\n";
            font = t.font;
            size = t.sizePt;
        }
        if (t.color != color) {
            appendColor(out, t.color, "rg");
            color = t.color;
        }
        const long long x = hundredths(X(t.x)), y = hundredths(Y(t.baseline));
        // Two numbers of at most 21 bytes each, a space and the four bytes of " Td " fit in 64.
        char move[64];
        char* p = putHundredths(move, x - cx);
        *p++ = ' ';
        p = putHundredths(p, y - cy);
        // The trailing space of " Td " separates the operator from the glyph string that follows
        // it.
        std::memcpy(p, " Td ", 4);
        out.append(move, size_t(p + 4 - move));
        cx = x;
        cy = y;
        if (known) {
            out += known->glyphs;
        } else {
            // `at` marks where the glyph string starts, so its escaped bytes, with their
            // parentheses, can be stored in the cache straight from out.
            const size_t at = out.size();
            appendGlyphString(out, glyphs);
            // keep is true only when find met this address and font before, which also means the
            // cache exists.
            if (keep)
                hooks.texts->store(t, obj, out.data() + at, out.size() - at);
        }
        out += " Tj\n";
    }
    out += "ET\n";
}

}  // namespace est30::reporting
