/*
 * Builds, as UTF-8 strings, the fixed XML parts of a spreadsheet package, plus the head and tail
 * that wrap each sheet's rows. Sheets are numbered from 1 in every part. The content types name
 * sheetN.xml, the workbook gives sheet N the id rIdN, and the workbook relationships bind rIdN to
 * worksheets/sheetN.xml. All three must therefore get the same count, and the package members must
 * be named to match. The sheet head stops right after <sheetData> so the caller can stream rows
 * between it and the tail.
 */
#include "forms/export/WorkbookParts.h"

#include "forms/export/CellXml.h"

#include <ctime>

namespace est30::xlsx::parts {

namespace {

constexpr char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::string contentTypes(size_t n)
{
    std::string x = std::string(kXmlDecl) +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // One override per sheet, from sheet1.xml up to sheetN.xml; with n of 0 no worksheet is listed
    // at all.
    for (size_t i = 1; i <= n; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    return x;
}

std::string rootRelationships()
{
    return std::string(kXmlDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                "</Relationships>";
}

std::string appProperties()
{
    return std::string(kXmlDecl) +
                "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                "<DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop></Properties>";
}

std::string coreProperties()
{
    // Both stamps are the current UTC time as year-month-day, 'T', hours-minutes-seconds and 'Z';
    // those 20 characters fit the 32-byte buffer.
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char now[32];
    std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(kXmlDecl) +
                "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + std::string(now) + "</dcterms:created>"
                "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + std::string(now) + "</dcterms:modified>"
                "</cp:coreProperties>";
}

std::string workbook(const std::vector<std::string>& names)
{
    const size_t n = names.size();
    std::string x = std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
        "\"><bookViews><workbookView/></bookViews><sheets>";
    // Each sheet name goes through xmlAttribute before it enters the quoted attribute, and sheetId
    // and r:id both come from the 1-based position in the order given.
    for (size_t i = 1; i <= n; ++i)
        x += "<sheet name=\"" + xmlAttribute(names[i - 1]) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId" +
             std::to_string(i) + "\"/>";
    x += "</sheets></workbook>";
    return x;
}

std::string workbookRelationships(size_t n)
{
    std::string x = std::string(kXmlDecl) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 1; i <= n; ++i)
        x += "<Relationship Id=\"rId" + std::to_string(i) +
             "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    // The styles part takes the id right after the last sheet so it never collides with one: with
    // 3 sheets, the sheets are rId1 to rId3 and styles is rId4.
    x += "<Relationship Id=\"rId" + std::to_string(n + 1) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
         "</Relationships>";
    return x;
}

std::string styles()
{
    // Custom number formats are numbered from 164, past the built-in ones. The order of cellXfs is
    // what a cell's s attribute indexes: 0 is plain, 1 is the day/month/year date and 2 adds
    // hours, minutes and seconds. Reordering them changes how every written date shows.
    return std::string(kXmlDecl) + "<styleSheet xmlns=\"" + kMainNs + "\">"
                "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm:ss\"/></numFmts>"
                "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

std::string sheetHead(const SheetLayout& s)
{
    std::string head = std::string(kXmlDecl) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    head += "<dimension ref=\"";
    // A rowEnd of 0 means no cell was written, so the dimension falls back to A1.
    if (s.rowEnd == 0) {
        head += "A1";
    } else {
        // The first row and column are zero-based, so the row is shifted by one, while rowEnd and
        // colEnd already point one past the last. For example, firstCol 1, firstRow 2, colEnd 4
        // and rowEnd 5 give B3:D5.
        appendColumn(head, s.firstCol);
        appendInteger(head, s.firstRow + 1);
        // A sheet holding a single cell gets one reference, such as B3, instead of a range.
        if (s.rowEnd - 1 != s.firstRow || s.colEnd - 1 != s.firstCol) {
            head += ':';
            appendColumn(head, static_cast<uint16_t>(s.colEnd - 1));
            appendInteger(head, s.rowEnd);
        }
    }
    head += "\"/><sheetViews><sheetView workbookViewId=\"0\"";
    // Only the selected sheet carries the mark, so that tab is the one shown on opening.
    if (s.selected)
        head += " tabSelected=\"1\"";
    head += "/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    // With no widths the <cols> element is left out entirely, since an empty one would have no
    // <col>.
    if (s.widths && !s.widths->empty()) {
        head += "<cols>";
        for (const auto& [col, width] : *s.widths) {
            head += "<col min=\"";
            // <col> counts columns from 1 while the map key is zero-based; min and max are equal,
            // so each width covers a single column.
            appendInteger(head, col + 1u);
            head += "\" max=\"";
            appendInteger(head, col + 1u);
            head += "\" width=\"";
            appendNumber(head, storedWidth(width));
            head += "\" customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    // Left open: the caller appends the <row> elements and then sheetTail.
    head += "<sheetData>";
    return head;
}

std::string sheetTail()
{
    // Closes sheetData and adds default page margins, in inches, which the worksheet schema places
    // after sheetData.
    return "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "</worksheet>";
}

}  // namespace est30::xlsx::parts
