/*
 * Breaks a text into lines no wider than a given width. Hard breaks (CRLF, CR or LF) first split
 * it into paragraphs. Each paragraph is then filled greedily, adding glyph widths in thousandths
 * of an em until the next glyph would pass the limit.
 */
#include "TextWrap.h"

namespace est30::reporting {
namespace {

void wrapParagraph(const QString& para, const FontFace& face, double limit1000, WrapMode mode, QStringList& out) {
    if (para.isEmpty()) {
        out << QString();
        return;
    }
    qsizetype start = 0;
    while (start < para.size()) {
        int width = 0;
        qsizetype end = start;
        qsizetype lastBlank = -1;
        while (end < para.size()) {
            const int w = face.width1000(face.glyph(para.at(end).unicode()));
            // The first glyph of a line is always taken, even if wider than the limit, so each
            // pass moves forward and the loop ends.
            if (end > start && width + w > limit1000)
                break;
            if (para.at(end) == QLatin1Char(' '))
                lastBlank = end;
            width += w;
            ++end;
        }
        if (end < para.size() && mode == WrapMode::Words) {
            // A blank just past the limit is a break, so a word that ends exactly at the edge
            // stays on the line.
            if (para.at(end) == QLatin1Char(' ')) {
                lastBlank = end;
            }
            if (lastBlank > start) {
                out << para.mid(start, lastBlank - start).trimmed();
                start = lastBlank;
                while (start < para.size() && para.at(start) == QLatin1Char(' '))
                    ++start;
                continue;
            }
        }
        out << para.mid(start, end - start);
        start = end;
        if (mode == WrapMode::Words)
            while (start < para.size() && para.at(start) == QLatin1Char(' '))
                ++start;
    }
}

}  // namespace

QStringList wrapText(const QString& text, const FontFace& face, double sizePt, double widthMm, WrapMode mode) {
    QStringList out;
    if (sizePt <= 0)
        return out;
    // Widths compared in thousandths of an em at this size.
    const double limit1000 = widthMm * 72.0 / 25.4 * 1000.0 / sizePt + 1e-6;
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        wrapParagraph(text, face, limit1000, mode, out);  // most memos: one paragraph
    } else {
        QString t = text;
        // CRLF is folded first so that it gives one break rather than an extra empty paragraph.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList paras = t.split(QLatin1Char('\n'));
        for (const QString& p : paras)
            wrapParagraph(p, face, limit1000, mode, out);
    }
    // Trailing empty lines are dropped but one line is kept, so an empty text still yields a
    // single empty line.
    while (!out.isEmpty() && out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

}  // namespace est30::reporting
