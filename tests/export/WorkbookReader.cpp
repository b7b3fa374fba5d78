/*
 * Reads an xlsx file back for the tests. It loads the zip members, then maps each relationship id
 * of the workbook to its part. It takes each cell style's number format from styles.xml and
 * collects the shared strings in order. Each sheet listed in xl/workbook.xml is then parsed for
 * column widths and cells. A cell's kind comes from its t attribute or, for a plain number, from
 * whether its style's format looks like a date. A missing member, an unknown relationship id or an
 * XML error ends the read with an exception instead of giving a partial book.
 */
#include "WorkbookReader.h"

#include "ZipEntries.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <stdexcept>

namespace est30::testing {

namespace {

// Looks a member up by its path in the zip; a missing one throws runtime_error naming it, instead
// of giving empty data.
QByteArray member(const std::map<QString, QByteArray>& zip, const QString& name)
{
    const auto it = zip.find(name);
    if (it == zip.end())
        throw std::runtime_error("workbook: no member " + name.toStdString());
    return it->second;
}

// Called after each reader loop: atEnd() also turns true on a parse error, so without this check a
// malformed part would read as merely short.
void checkXml(const QXmlStreamReader& x, const QString& part)
{
    if (x.hasError())
        throw std::runtime_error("workbook: malformed " + part.toStdString() + ": " + x.errorString().toStdString());
}

// A cell text's _xHHHH_ stands for the character HHHH, as spreadsheet
// programs read it (control characters are written that way).
QString unescapeText(const QString& s)
{
    // Static, so the pattern is compiled once; a text without _x skips the scan and comes back
    // unchanged.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    qsizetype from = 0;
    // Copies the text between matches and puts each match's character in its place, so a_x000D_b
    // becomes a, carriage return, b; the text after the last match is added at return.
    for (auto it = escape.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        out += QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

// Reads the leading letters as base 26 with A = 1, so AB gives 1*26 + 2 = 28; it stops at the
// first non-letter and expects upper case.
int columnOf(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c;
}

// Skips the letters and parses the rest as the row, so AB12 gives 12.
int rowOf(const QString& ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return ref.mid(i).toInt();
}

// Quoted literals and bracketed parts are removed first, so a d or y inside them does not count.
// What remains is a date if it has a y or a d: dd/mm/yyyy is a date, 0.00 is not.
bool isDateFormat(const QString& code)
{
    QString plain = code;
    plain.remove(QRegularExpression(QStringLiteral(R"("[^"]*"|\[[^\]]*\])")));
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
}

}  // namespace

// Bijective base 26: subtracting 1 before each step makes 26 map to Z. For col 28, 27 % 26 = 1
// gives B, then c = 27 / 26 = 1 gives A, so cellRef(2, 28) is AB2.
QString cellRef(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Finds the highest column used in row r by scanning every cell, then fills columns 1..last, so
// gaps come out as empty strings; a row with no cells gives an empty list.
QStringList ReadSheet::row(int r) const
{
    int last = 0;
    for (const auto& [ref, c] : cells)
        if (rowOf(ref) == r)
            last = std::max(last, columnOf(ref));
    QStringList out;
    for (int c = 1; c <= last; ++c)
        out << cell(cellRef(r, c)).value;
    return out;
}

QStringList ReadWorkbook::names() const
{
    QStringList out;
    for (const ReadSheet& s : sheets)
        out << s.name;
    return out;
}

ReadWorkbook readWorkbook(const QString& path)
{
    const auto zip = readZip(path);

    std::map<QString, QString> targets;  // relationship id -> part
    {
        QXmlStreamReader x(member(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            x.readNext();
            // Targets are relative to xl/, so the prefix turns them into zip paths such as
            // xl/worksheets/sheet1.xml.
            if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
                targets[x.attributes().value(QLatin1String("Id")).toString()] =
                    QStringLiteral("xl/") + x.attributes().value(QLatin1String("Target")).toString();
        }
        checkXml(x, QStringLiteral("workbook.xml.rels"));
    }

    // Ids 14 and 22 are preloaded, since a style may refer to them with no numFmt element; a
    // numFmt with the same id replaces the preset.
    std::map<int, QString> formatCodes = {{14, QStringLiteral("mm-dd-yy")}, {22, QStringLiteral("m/d/yy h:mm")}};
    std::vector<QString> xfFormats;
    {
        QXmlStreamReader x(member(zip, QStringLiteral("xl/styles.xml")));
        // Only xf elements inside cellXfs are collected, because their position is the s index a
        // cell names; an xf outside it would shift every style after it.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                formatCodes[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    x.attributes().value(QLatin1String("formatCode")).toString();
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                // An id with no known code gives an empty code, which isDateFormat takes as a
                // number.
                xfFormats.push_back(formatCodes.count(id) ? formatCodes[id] : QString());
            }
        }
        checkXml(x, QStringLiteral("styles.xml"));
    }

    QStringList shared;
    if (zip.count(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(member(zip, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                QString s;
                // Joins every t inside one si, so a text made of several runs becomes one string;
                // the position in shared is the index a cell's v gives.
                while (!(x.isEndElement() && x.name() == QLatin1String("si")) && !x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("t"))
                        s += x.readElementText();
                }
                shared << unescapeText(s);
            }
        }
        checkXml(x, QStringLiteral("sharedStrings.xml"));
    }

    ReadWorkbook book;
    QXmlStreamReader wx(member(zip, QStringLiteral("xl/workbook.xml")));
    while (!wx.atEnd()) {
        wx.readNext();
        if (!wx.isStartElement() || wx.name() != QLatin1String("sheet"))
            continue;
        ReadSheet sheet;
        sheet.name = wx.attributes().value(QLatin1String("name")).toString();
        // The attribute is looked up by its prefixed name as written; an id missing from the
        // relationships makes at() throw.
        const QString part = targets.at(wx.attributes().value(QLatin1String("r:id")).toString());
        QXmlStreamReader x(member(zip, part));
        while (!x.atEnd()) {
            x.readNext();
            // A col element covers columns min..max, and each of them gets the same width.
            if (x.isStartElement() && x.name() == QLatin1String("col")) {
                const int min = x.attributes().value(QLatin1String("min")).toInt();
                const int max = x.attributes().value(QLatin1String("max")).toInt();
                for (int c = min; c <= max; ++c)
                    sheet.widths[c] = x.attributes().value(QLatin1String("width")).toDouble();
            } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
                const QString ref = x.attributes().value(QLatin1String("r")).toString();
                const QString t = x.attributes().value(QLatin1String("t")).toString();
                const int style = x.attributes().value(QLatin1String("s")).toInt();
                ReadCell cell;
                // v receives the stored value and inl the text of an inline string, both read from
                // the children until the cell's end tag.
                QString v, inl;
                while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("v"))
                        v = x.readElementText();
                    else if (x.isStartElement() && x.name() == QLatin1String("t"))
                        inl += x.readElementText();
                }
                // For a shared string, v is an index into shared; an index out of range gives an
                // empty text through QStringList::value.
                if (t == QLatin1String("s")) {
                    cell.kind = ReadCell::Kind::Text;
                    cell.value = shared.value(v.toInt());
                } else if (t == QLatin1String("inlineStr")) {
                    cell.kind = ReadCell::Kind::Text;
                    cell.value = unescapeText(inl);
                } else if (t == QLatin1String("str")) {
                    cell.kind = ReadCell::Kind::Text;
                    cell.value = v;
                } else if (!v.isEmpty()) {
                    const QString code = style < static_cast<int>(xfFormats.size()) ? xfFormats[static_cast<size_t>(style)] : QString();
                    cell.kind = isDateFormat(code) ? ReadCell::Kind::Date : ReadCell::Kind::Number;
                    cell.format = cell.kind == ReadCell::Kind::Date ? code : QString();
                    cell.value = v;
                }
                // A cell with no value and no text type is not stored, so cell() gives Missing for
                // it and it does not raise lastRow.
                if (cell.kind == ReadCell::Kind::Missing)
                    continue;  // a blank cell
                sheet.cells[ref] = cell;
                sheet.lastRow = std::max(sheet.lastRow, rowOf(ref));
            }
        }
        checkXml(x, part);
        book.sheets.push_back(std::move(sheet));
    }
    checkXml(wx, QStringLiteral("workbook.xml"));
    return book;
}

}  // namespace est30::testing
