/*
 * Writes a spreadsheet file by streaming cells sheet by sheet. Each sheet appends its rows' XML to
 * a block, which a background SheetCompressor deflates into a temporary part file once the block
 * reaches kSheetBlock. Rows therefore only go forward, while cells within a row may come in any
 * order and are sorted when the row ends. close() flushes every sheet, waits for the compressor,
 * zips the package into a private temporary folder, syncs it and renames it over the target.
 */
#include "forms/export/XlsxBook.h"

#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/TargetCheck.h"
#include "files/TempNames.h"
#include "forms/export/CellXml.h"
#include "forms/export/DeflateJoin.h"
#include "forms/export/SheetCompressor.h"
#include "forms/export/WorkbookParts.h"
#include "forms/export/ZipWriter.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace est30::xlsx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point as 1 to 4 UTF-8 bytes; for example, U+00E9 becomes C3 A9. Callers pass
// only checked code points outside the surrogate range.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Cut to a cell's limit, whole characters kept. Spreadsheets count the
// limit in UTF-16 units: a character beyond U+FFFF (4 bytes of UTF-8, an
// emoji) counts twice, and a cell past the limit has Excel repair the file.
void cutToCellLimit(std::string& s)
{
    // Only lead bytes are counted. The cut falls on the lead byte that passes the limit, so the
    // overflowing character goes whole and no partial sequence stays.
    int units = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 ? 2 : 1;
        if (units > kMaxCellChars) {
            s.resize(i);
            return;
        }
    }
}

QString dateText(const QDate& d, const QTime& t, bool withTime)
{
    // Text for a date outside the years written as serials, in the same day/month/year order as
    // the date style.
    QString s = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (withTime)
        s += t.toString(QStringLiteral(" HH:mm:ss"));
    return s;
}

}  // namespace

// Decodes each sequence and re-encodes it. A stray continuation byte, or a lead byte above F7, has
// len 0 and becomes one U+FFFD. A sequence cut short yields one U+FFFD for the bytes read, and
// decoding resumes at the byte that stopped it: C3 28 gives U+FFFD and then '('.
std::string validUtf8(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, c = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, c = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, c = b0 & 0x07, min = 0x10000;
        }
        int got = 1;
        if (len > 0) {
            while (got < len && i + static_cast<size_t>(got) < in.size() &&
                   (static_cast<unsigned char>(in[i + static_cast<size_t>(got)]) & 0xC0) == 0x80) {
                c = (c << 6) | (static_cast<unsigned char>(in[i + static_cast<size_t>(got)]) & 0x3F);
                ++got;
            }
        }
        // Overlong forms (E0 80 80 decodes to 0, under the 0x800 minimum), values past U+10FFFF
        // and surrogates are replaced too, so the output is always valid UTF-8.
        const bool ok = len > 0 && got == len && c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        appendUtf8(out, ok ? c : kReplacement);
        i += static_cast<size_t>(got);
    }
    return out;
}


// One sheet while it is written: the open row, the block of XML not yet handed off, and the extent
// and widths the head needs at close.
struct XlsxBook::Sheet {
    std::string name;  // UTF-8
    // Starts at -1 so that row 0 is accepted first. It moves on with every write call, even one
    // that ends up writing no cell.
    int64_t lastRow = -1;
    // The row whose cells are being written: its XML is the tail of block.
    bool rowOpen = false;
    uint32_t row = 0;
    // The 1-based row number in decimal, made once per row and reused in every cell reference.
    char rowRef[12];
    size_t rowRefLength = 0;
    int lastCol = -1;
    bool unsorted = false;
    std::vector<std::pair<uint16_t, size_t>> cells;  // column, offset of its XML in block
    std::string block;
    std::map<uint16_t, double> widths;
    uint32_t firstRow = UINT32_MAX, rowEnd = 0;  // rows and columns with cells
    uint16_t firstCol = UINT16_MAX, colEnd = 0;
    SheetOutput out;
};

XlsxBook::XlsxBook(const QString& path)
{
    // Refused here like every file the module writes: a read-only file,
    // something that is not a regular file, the open database file.
    try {
        path_ = files::checkTarget(path);
    } catch (const files::FileError& e) {
        throw XlsxError(e.what());
    }
    // The temporary folder sits in the target's own folder so the final rename(2) stays on one
    // file system; mkdtemp rewrites the pattern in place with the folder's name.
    const QString folder = QFileInfo(path_).absolutePath();
    files::removeStaleTemps(folder);
    QByteArray pattern = QFile::encodeName(files::tempPattern(folder, QString()));
    if (!::mkdtemp(pattern.data()))
        throw XlsxError(i18n::moduleText("Não foi possível gravar na pasta %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
                            .toStdString());
    tmpDir_ = QFile::decodeName(pattern);  // removed by the destructor
    tmpFile_ = QDir(tmpDir_).filePath(QStringLiteral("book.xlsx"));
    compressor_ = std::make_unique<SheetCompressor>();
}

XlsxBook::~XlsxBook()
{
    compressor_.reset();  // the thread ends before the files it writes close
    // Sheets are released before the folder holding their part files is removed.
    sheets_.clear();
    QDir(tmpDir_).removeRecursively();
}

void XlsxBook::failWrite(int error) const
{
    throw XlsxError(files::FileError::writeFailed(path_, error).what());
}

int XlsxBook::addSheet(const QString& name)
{
    // An empty name becomes Sheet plus the next position, such as Sheet3 when two sheets exist. A
    // name that breaks the rules below throws, and no sheet is added.
    QString chosen = name.isEmpty() ? QStringLiteral("Sheet%1").arg(sheetCount() + 1) : name;
    const std::string utf8 = chosen.toStdString();
    static const QString reserved = QStringLiteral("[]:*?/\\");
    // 31 UTF-16 units, as spreadsheets count them (an emoji is two).
    bool ok = chosen.size() <= 31 && !chosen.startsWith(QLatin1Char('\'')) &&
              !chosen.endsWith(QLatin1Char('\''));
    for (QChar c : chosen)
        ok = ok && !reserved.contains(c);
    for (const auto& s : sheets_)
        ok = ok && QString::fromStdString(s->name).compare(chosen, Qt::CaseInsensitive) != 0;
    if (!ok)
        throw XlsxError("Cannot add the worksheet '" + name.toStdString() + "'");
    auto sheet = std::make_unique<Sheet>();
    sheet->name = utf8;
    sheet->out.path = QFile::encodeName(QDir(tmpDir_).filePath(QStringLiteral("sheet%1.part").arg(sheetCount() + 1)))
                          .toStdString();
    // The block gets room past kSheetBlock, because it is handed off only after a whole row has
    // pushed it over that size.
    sheet->block.reserve(kSheetBlock + kSheetBlock / 4);
    sheets_.push_back(std::move(sheet));
    return static_cast<int>(sheets_.size()) - 1;
}

XlsxBook::Sheet& XlsxBook::rowFor(int sheet, uint32_t row, uint16_t col)
{
    if (closed_)
        throw XlsxError("The workbook is closed");
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsxError("No worksheet " + std::to_string(sheet));
    // Every check comes before any state changes, so a refused cell leaves the sheet as it was.
    if (row >= kMaxRows || col >= kMaxColumns)
        throw XlsxError("Cell beyond the sheet's limits: row " + std::to_string(row) + ", column " + std::to_string(col));
    Sheet& s = *sheets_[static_cast<size_t>(sheet)];
    // Rows are streamed: an earlier one cannot be gone back to.
    if (static_cast<int64_t>(row) < s.lastRow)
        throw XlsxError("Row " + std::to_string(row) + " written after row " + std::to_string(s.lastRow));
    // A later row closes the open one, while a call for the same row keeps it open; that is how
    // several cells share one <row>.
    if (s.rowOpen && row != s.row)
        endRow(s);
    s.lastRow = row;
    return s;
}

std::string& XlsxBook::openCell(Sheet& s, uint16_t col)
{
    std::string& b = s.block;
    // The first cell of a row opens its <row> element, so a row with no written cell never appears
    // in the sheet.
    if (!s.rowOpen) {
        s.rowOpen = true;
        s.row = static_cast<uint32_t>(s.lastRow);
        s.lastCol = -1;
        s.unsorted = false;
        s.cells.clear();
        // to_chars writes row + 1 without a terminator, so the length is kept: row 99 gives "100"
        // and a length of 3.
        s.rowRefLength = static_cast<size_t>(std::to_chars(s.rowRef, s.rowRef + sizeof s.rowRef, s.row + 1).ptr - s.rowRef);
        b += "<row r=\"";
        b.append(s.rowRef, s.rowRefLength);
        b += "\">";
        s.firstRow = std::min(s.firstRow, s.row);
        s.rowEnd = s.row + 1;
    }
    // A column at or before the last one, which includes a repeat, marks the row for sorting in
    // endRow.
    if (col <= s.lastCol)
        s.unsorted = true;
    else
        s.lastCol = col;
    s.firstCol = std::min(s.firstCol, col);
    s.colEnd = std::max<uint16_t>(s.colEnd, static_cast<uint16_t>(col + 1));
    s.cells.emplace_back(col, b.size());
    b += "<c r=\"";
    appendColumn(b, col);
    b.append(s.rowRef, s.rowRefLength);
    b += '"';
    // Returned with the opening tag still open, for example <c r="C1" for row 0, column 2, so the
    // caller adds the type or style and then the value.
    return b;
}

void XlsxBook::endRow(Sheet& s)
{
    std::string& b = s.block;
    if (s.unsorted) {
        // Cells came out of column order (or one twice): in order, the
        // last one written to a cell kept.
        std::vector<std::pair<uint16_t, std::string>> cells;
        for (size_t i = 0; i < s.cells.size(); ++i) {
            const size_t from = s.cells[i].second;
            const size_t to = i + 1 < s.cells.size() ? s.cells[i + 1].second : b.size();
            cells.emplace_back(s.cells[i].first, b.substr(from, to - from));
        }
        // stable_sort keeps the cells of one column in write order, so the last of each run is the
        // latest write: columns 3, 1, 3 become 1, 3, 3, and the second 3 is kept.
        std::stable_sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        // The block is cut back to the row's first cell, just after its <row> tag, and the cells
        // are written back in order.
        b.resize(s.cells.front().second);
        for (size_t i = 0; i < cells.size(); ++i)
            if (i + 1 == cells.size() || cells[i + 1].first != cells[i].first)
                b += cells[i].second;
    }
    b += "</row>";
    s.rowOpen = false;
    if (b.size() >= kSheetBlock)
        handOff(s, false);
}

void XlsxBook::handOff(Sheet& s, bool force)
{
    // Without force, a block under kSheetBlock waits for more rows; an empty block is never
    // submitted, even when forced.
    if (s.block.empty() || (!force && s.block.size() < kSheetBlock))
        return;
    if (const int error = compressor_->submit(s.out, s.block))
        failWrite(error);
}

void XlsxBook::writeTextCell(Sheet& s, uint16_t col, std::string_view utf8)
{
    std::string& b = openCell(s, col);
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Leading or trailing whitespace needs xml:space="preserve", or readers may strip it. The text
    // goes inline, so the package has no shared strings part.
    b += space(utf8.front()) || space(utf8.back()) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                   : " t=\"inlineStr\"><is><t>";
    appendEscaped(b, utf8);
    b += "</t></is></c>";
}

void XlsxBook::writeNumberCell(Sheet& s, uint16_t col, double value, int style)
{
    std::string& b = openCell(s, col);
    if (style == 1)
        b += " s=\"1\"><v>";
    else if (style == 2)
        b += " s=\"2\"><v>";
    else
        b += "><v>";
    appendNumber(b, value);
    b += "</v></c>";
}

void XlsxBook::writeText(int sheet, uint32_t row, uint16_t col, const QString& text)
{
    Sheet& s = rowFor(sheet, row, col);
    // An empty text writes no cell, although rowFor has already moved the row on.
    if (text.isEmpty())
        return;
    // One buffer for every cell, encoded as QString::toUtf8() does (a lone
    // surrogate as '?': valid UTF-8).
    std::string& utf8 = textBuffer_;
    utf8.clear();
    const qsizetype n = text.size();
    const QChar* u = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i].unicode();
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1].unicode())) {
            appendUtf8(utf8, QChar::surrogateToUcs4(c, u[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            utf8 += '?';
        } else {
            appendUtf8(utf8, c);
        }
    }
    // The UTF-16 length equals the units cutToCellLimit counts, so a text within the limit skips
    // the scan.
    if (text.size() > kMaxCellChars)
        cutToCellLimit(utf8);
    writeTextCell(s, col, utf8);
}

void XlsxBook::writeUtf8(int sheet, uint32_t row, uint16_t col, std::string_view bytes)
{
    Sheet& s = rowFor(sheet, row, col);
    // Bytes from any source are made valid UTF-8 first. Their length says nothing about units, so
    // the cut is always checked.
    std::string utf8 = validUtf8(bytes);
    if (utf8.empty())
        return;
    cutToCellLimit(utf8);
    writeTextCell(s, col, utf8);
}

void XlsxBook::writeNumber(int sheet, uint32_t row, uint16_t col, double value)
{
    Sheet& s = rowFor(sheet, row, col);
    if (!std::isfinite(value))
        return;
    writeNumberCell(s, col, value, 0);
}

void XlsxBook::writeInteger(int sheet, uint32_t row, uint16_t col, int64_t value)
{
    // An integer past kMaxExactInteger would lose digits as a double, so its decimal text is
    // written instead.
    if (value > kMaxExactInteger || value < -kMaxExactInteger) {
        writeText(sheet, row, col, QString::number(value));
        return;
    }
    writeNumberCell(rowFor(sheet, row, col), col, static_cast<double>(value), 0);
}

void XlsxBook::writeDateTime(int sheet, uint32_t row, uint16_t col, const QDate& d, const QTime& t, bool withTime)
{
    // An invalid date goes to writeText as an empty text and writes no cell. A valid date outside
    // 1900 to 9999 becomes day/month/year text, with the time when asked.
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) {
        writeText(sheet, row, col, d.isValid() ? dateText(d, t, withTime) : QString());
        return;
    }
    Sheet& s = rowFor(sheet, row, col);
    // An invalid time counts as midnight; style 2 shows the time of day, style 1 the date alone.
    writeNumberCell(s, col, serialOf(d, t.isValid() ? t : QTime(0, 0)), withTime ? 2 : 1);
}

void XlsxBook::writeZeroDate(int sheet, uint32_t row, uint16_t col)
{
    writeNumberCell(rowFor(sheet, row, col), col, 0.0, 1);
}

void XlsxBook::setColumnWidth(int sheet, uint16_t col, double width)
{
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsxError("No worksheet " + std::to_string(sheet));
    // !(width >= 0) also refuses NaN, which an ordinary comparison would let through.
    if (col >= kMaxColumns || !(width >= 0))
        throw XlsxError("Setting a column width: out of range");
    // A sheet's widest column; a width from a long text asks for more.
    sheets_[static_cast<size_t>(sheet)]->widths[col] = std::min(width, 255.0);
}

namespace {

// A small part deflated whole.
void addPart(ZipWriter& zip, const char* name, const std::string& xml)
{
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(6),
                                                                               libdeflate_free_compressor);
    if (!c)
        throw ZipWriteError{ENOMEM};
    std::string packed(libdeflate_deflate_compress_bound(c.get(), xml.size()), '\0');
    const size_t n = libdeflate_deflate_compress(c.get(), xml.data(), xml.size(), packed.data(), packed.size());
    ZipWriter::Member m;
    m.crc = static_cast<uint32_t>(::crc32_z(0, reinterpret_cast<const Bytef*>(xml.data()), xml.size()));
    m.size = xml.size();
    m.packed = n;
    zip.begin(name, m);
    zip.write(packed.data(), n);
}

}  // namespace

void XlsxBook::writeZip(int fd)
{
    ZipWriter zip(fd);
    const size_t n = sheets_.size();
    std::vector<std::string> names;
    for (const auto& s : sheets_)
        names.push_back(s->name);
    addPart(zip, "[Content_Types].xml", parts::contentTypes(n));
    addPart(zip, "_rels/.rels", parts::rootRelationships());
    addPart(zip, "docProps/app.xml", parts::appProperties());
    addPart(zip, "docProps/core.xml", parts::coreProperties());
    addPart(zip, "xl/workbook.xml", parts::workbook(names));
    addPart(zip, "xl/_rels/workbook.xml.rels", parts::workbookRelationships(n));
    addPart(zip, "xl/styles.xml", parts::styles());

    // Each sheet: its head (with the widths, known only now) and tail as
    // stored blocks around the rows deflated meanwhile.
    for (size_t i = 0; i < n; ++i) {
        const Sheet& s = *sheets_[i];
        parts::SheetLayout layout;
        layout.firstRow = s.firstRow;
        layout.rowEnd = s.rowEnd;
        layout.firstCol = s.firstCol;
        layout.colEnd = s.colEnd;
        layout.selected = i == 0;
        layout.widths = &s.widths;
        const std::string head = parts::sheetHead(layout);
        const std::string tail = parts::sheetTail();
        std::string packedHead, packedTail;
        // The head and tail go in as stored blocks, the tail marked final, so they join the
        // deflate stream of the rows without any recompression.
        appendStored(head, false, packedHead);
        appendStored(tail, true, packedTail);
        ZipWriter::Member m;
        // The CRC is built in order: the head's CRC, then combined with the rows' CRC over their
        // length, then continued over the tail. The result equals one CRC of the whole sheet XML.
        uint32_t crc = static_cast<uint32_t>(::crc32_z(0, reinterpret_cast<const Bytef*>(head.data()), head.size()));
        crc = static_cast<uint32_t>(::crc32_combine64(crc, s.out.crc, static_cast<z_off64_t>(s.out.size)));
        m.crc = static_cast<uint32_t>(::crc32_z(crc, reinterpret_cast<const Bytef*>(tail.data()), tail.size()));
        m.size = head.size() + s.out.size + tail.size();
        m.packed = packedHead.size() + s.out.packed + packedTail.size();
        zip.begin("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", m);
        zip.write(packedHead);
        if (s.out.packed > 0)
            zip.copyFrom(s.out.fd, s.out.packed);
        zip.write(packedTail);
    }
    zip.finish();
}

void XlsxBook::close()
{
    // closed_ is set before anything can fail, so a failed close cannot be retried, and the
    // destructor removes the temporary files.
    if (closed_)
        throw XlsxError("The workbook is closed");
    closed_ = true;
    // A workbook needs at least one sheet, so an empty one gets Sheet1.
    if (sheets_.empty())
        addSheet();
    for (auto& s : sheets_) {
        if (s->rowOpen)
            endRow(*s);
        // Forced so each sheet's last partial block is compressed too; drain then waits for all of
        // them.
        handOff(*s, true);
    }
    if (const int error = compressor_->drain())
        failWrite(error);

    const QByteArray tmp = QFile::encodeName(tmpFile_);
    // O_EXCL refuses any existing file, so the zip always starts in a new file.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        failWrite(errno);
    int error = 0;
    try {
        writeZip(fd);
    } catch (const ZipWriteError& e) {
        // The zip error is kept rather than thrown at once, so the descriptor is still closed
        // below.
        error = e.error;
    }
    // A replaced file keeps its permissions; on disk before it replaces the
    // target (a write-back the disk refuses leaves the target as it was).
    if (error == 0 && QFileInfo::exists(path_))
        files::keepPermissionsOf(fd, path_);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The first error wins: a failing close(2) is reported only when the writes and fsync
    // succeeded.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    // Any error leaves the target untouched; the temporary file stays until the destructor removes
    // the folder.
    if (error != 0)
        failWrite(error);
    // rename(2) replaces the target in one step.
    if (std::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0)
        failWrite(errno);
    // The new name on disk too: else a power cut may bring the old file back.
    files::syncFolder(QFileInfo(path_).absolutePath());
}

}  // namespace est30::xlsx
