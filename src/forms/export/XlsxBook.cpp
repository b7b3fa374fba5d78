#include "forms/export/XlsxBook.h"

#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/TargetCheck.h"
#include "files/TempNames.h"
#include "forms/export/LibraryMessages.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace est30::xlsx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

// Cut to a cell's limit in characters (code points, as libxlsxwriter counts).
void cutToCellLimit(std::string& s)
{
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > kMaxCellChars) {
            s.resize(i);
            return;
        }
    }
}

// Spreadsheet programs read _xHHHH_ in a cell's text as the character HHHH
// (libxlsxwriter writes control characters so). Text that reads like one
// gets its '_' written as _x005F_ and stays the text it is. Returns whether
// anything changed.
bool escapeEscapeLikeText(std::string& s)
{
    size_t i = s.find("_x");
    if (i == std::string::npos)
        return false;
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    size_t from = 0;
    for (; i != std::string::npos; i = s.find("_x", i + 1)) {
        if (i + 7 <= s.size() && hex(s[i + 2]) && hex(s[i + 3]) && hex(s[i + 4]) && hex(s[i + 5]) && s[i + 6] == '_') {
            out.append(s, from, i - from);
            out += "_x005F";
            from = i;
        }
    }
    if (from == 0 && out.empty())
        return false;
    out.append(s, from, std::string::npos);
    s.swap(out);
    return true;
}

// A NUL cannot reach libxlsxwriter (C strings): written as its escape, as
// libxlsxwriter writes the other control characters, and not the end of the
// text. Run after escapeEscapeLikeText(). Returns whether anything changed.
bool escapeNul(std::string& s)
{
    if (s.find('\0') == std::string::npos)
        return false;
    std::string out;
    out.reserve(s.size() + 16);
    for (char c : s) {
        if (c == '\0')
            out += "_x0000_";
        else
            out += c;
    }
    s.swap(out);
    return true;
}

// A replaced file keeps its permissions; on disk before it replaces the
// target. Returns 0, or the errno of a sync that failed (a write-back the
// disk refused): the target then stays as it was.
int finishFile(const QString& path, const QString& replaced)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (QFileInfo::exists(replaced))
        files::keepPermissionsOf(fd, replaced);
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

QString dateText(const QDate& d, const QTime& t, bool withTime)
{
    QString s = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (withTime)
        s += t.toString(QStringLiteral(" HH:mm:ss"));
    return s;
}

}  // namespace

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
        const bool ok = len > 0 && got == len && c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        appendUtf8(out, ok ? c : kReplacement);
        i += static_cast<size_t>(got);
    }
    return out;
}

XlsxBook::XlsxBook(const QString& path)
{
    // Refused here like every file the module writes: a read-only file,
    // something that is not a regular file, the open database file.
    try {
        path_ = files::checkTarget(path);
    } catch (const files::FileError& e) {
        throw XlsxError(e.what());
    }
    const QString folder = QFileInfo(path_).absolutePath();
    files::removeStaleTemps(folder);
    QByteArray pattern = QFile::encodeName(files::tempPattern(folder, QString()));
    if (!::mkdtemp(pattern.data()))
        throw XlsxError(i18n::moduleText("Não foi possível gravar na pasta %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
                            .toStdString());
    tmpDir_ = QFile::decodeName(pattern);  // removed by the destructor, after libxlsxwriter let go of it
    tmpFile_ = QDir(tmpDir_).filePath(QStringLiteral("book.xlsx"));
    tmpDirUtf8_ = QFile::encodeName(tmpDir_).toStdString();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDirUtf8_.data();
    // No ZIP64: some readers warn on it, and a full sheet of the report's
    // 21 columns is about 1.8 GB of XML, well under the 4 GB it lifts.
    options.use_zip64 = LXW_FALSE;
    {
        const LibraryMessages quiet;
        wb_ = workbook_new_opt(QFile::encodeName(tmpFile_).constData(), &options);
    }
    if (!wb_) {
        QDir(tmpDir_).removeRecursively();
        throw XlsxError("Cannot create the workbook");
    }
    date_ = workbook_add_format(wb_);
    dateTime_ = workbook_add_format(wb_);
    if (!date_ || !dateTime_) {
        lxw_workbook_free(wb_);
        QDir(tmpDir_).removeRecursively();
        throw XlsxError("Cannot create the date formats");
    }
    format_set_num_format(date_, "dd/mm/yyyy");
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
}

XlsxBook::~XlsxBook()
{
    if (wb_) {
        // Nothing written. lxw_workbook_free() leaves each sheet's row file
        // open in constant-memory mode: close them first.
        for (Sheet& s : sheets_)
            if (s.ws->optimize_tmpfile) {
                std::fclose(s.ws->optimize_tmpfile);
                s.ws->optimize_tmpfile = nullptr;
            }
        lxw_workbook_free(wb_);
    }
    QDir(tmpDir_).removeRecursively();
}

void XlsxBook::check(int code, const char* what) const
{
    if (code != LXW_NO_ERROR)
        throw XlsxError(std::string(what) + ": " + lxw_strerror(static_cast<lxw_error>(code)));
}

int XlsxBook::addSheet(const QString& name)
{
    const std::string utf8 = name.toStdString();
    lxw_worksheet* ws = nullptr;
    {
        const LibraryMessages quiet;
        ws = workbook_add_worksheet(wb_, name.isEmpty() ? nullptr : utf8.c_str());
    }
    if (!ws)
        throw XlsxError("Cannot add the worksheet '" + utf8 + "'");
    sheets_.push_back({ws, -1});
    return static_cast<int>(sheets_.size()) - 1;
}

void XlsxBook::checkRowFile(const Sheet& sheet, bool flush) const
{
    std::FILE* f = sheet.ws->optimize_tmpfile;
    if (!f)
        return;
    if (flush && std::fflush(f) != 0)
        throw XlsxError(files::FileError::writeFailed(path_, errno).what());
    // A write that failed earlier left only the flag, not its errno.
    if (std::ferror(f))
        throw XlsxError(files::FileError::writeFailed(path_, files::writeFailureReason(::fileno(f))).what());
}

lxw_worksheet* XlsxBook::rowFor(int sheet, uint32_t row, uint16_t col)
{
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsxError("No worksheet " + std::to_string(sheet));
    if (row >= kMaxRows || col >= kMaxColumns)
        throw XlsxError("Cell beyond the sheet's limits: row " + std::to_string(row) + ", column " + std::to_string(col));
    Sheet& s = sheets_[static_cast<size_t>(sheet)];
    // Constant-memory mode would drop this cell quietly.
    if (static_cast<int64_t>(row) < s.lastRow)
        throw XlsxError("Row " + std::to_string(row) + " written after row " + std::to_string(s.lastRow));
    // A full disk ends the export within a few thousand rows, not at the end.
    if (static_cast<int64_t>(row) != s.lastRow && (row & 0xFFF) == 0)
        checkRowFile(s, false);
    s.lastRow = row;
    return s.ws;
}

void XlsxBook::writeText(int sheet, uint32_t row, uint16_t col, const QString& text)
{
    lxw_worksheet* ws = rowFor(sheet, row, col);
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
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1].unicode())) {
            appendUtf8(utf8, QChar::surrogateToUcs4(c, u[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            utf8 += '?';
        } else {
            appendUtf8(utf8, c);
        }
    }
    const bool escaped = escapeEscapeLikeText(utf8);
    if (escapeNul(utf8) || escaped || text.size() > kMaxCellChars)
        cutToCellLimit(utf8);
    check(worksheet_write_string(ws, row, col, utf8.c_str(), nullptr), "Writing a text cell");
}

void XlsxBook::writeUtf8(int sheet, uint32_t row, uint16_t col, std::string_view bytes)
{
    lxw_worksheet* ws = rowFor(sheet, row, col);
    std::string utf8 = validUtf8(bytes);
    if (utf8.empty())
        return;
    escapeEscapeLikeText(utf8);
    escapeNul(utf8);
    cutToCellLimit(utf8);
    check(worksheet_write_string(ws, row, col, utf8.c_str(), nullptr), "Writing a text cell");
}

void XlsxBook::writeNumber(int sheet, uint32_t row, uint16_t col, double value)
{
    lxw_worksheet* ws = rowFor(sheet, row, col);
    if (!std::isfinite(value))
        return;
    check(worksheet_write_number(ws, row, col, value, nullptr), "Writing a number cell");
}

void XlsxBook::writeInteger(int sheet, uint32_t row, uint16_t col, int64_t value)
{
    if (value > kMaxExactInteger || value < -kMaxExactInteger) {
        writeText(sheet, row, col, QString::number(value));
        return;
    }
    lxw_worksheet* ws = rowFor(sheet, row, col);
    check(worksheet_write_number(ws, row, col, static_cast<double>(value), nullptr), "Writing a number cell");
}

void XlsxBook::writeDateTime(int sheet, uint32_t row, uint16_t col, const QDate& d, const QTime& t, bool withTime)
{
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) {
        writeText(sheet, row, col, d.isValid() ? dateText(d, t, withTime) : QString());
        return;
    }
    lxw_worksheet* ws = rowFor(sheet, row, col);
    lxw_datetime parts{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(ws, row, col, &parts, withTime ? dateTime_ : date_), "Writing a date cell");
}

void XlsxBook::writeZeroDate(int sheet, uint32_t row, uint16_t col)
{
    lxw_worksheet* ws = rowFor(sheet, row, col);
    check(worksheet_write_number(ws, row, col, 0.0, date_), "Writing a date cell");
}

void XlsxBook::setColumnWidth(int sheet, uint16_t col, double width)
{
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsxError("No worksheet " + std::to_string(sheet));
    int code = 0;
    {
        const LibraryMessages quiet;
        code = worksheet_set_column(sheets_[static_cast<size_t>(sheet)].ws, col, col, width, nullptr);
    }
    check(code, "Setting a column width");
}

void XlsxBook::close()
{
    for (const Sheet& s : sheets_)
        checkRowFile(s, true);
    lxw_workbook* wb = wb_;
    wb_ = nullptr;
    int code = 0;
    {
        const LibraryMessages quiet;
        code = workbook_close(wb);
    }
    if (code != LXW_NO_ERROR) {
        // The library's text names its own step ("Zip generic error
        // ZIP_ERRNO ..."); the system's reason, where the disk gives one,
        // says what to do about it.
        const int reason = QFileInfo::exists(tmpFile_) ? files::writeFailureReason(tmpFile_) : EIO;
        if (reason != EIO)
            throw XlsxError(files::FileError::writeFailed(path_, reason).what());
        throw XlsxError(i18n::moduleText("Erro ao gravar o arquivo %1: %2")
                            .arg(path_, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code))))
                            .toStdString());
    }
    // rename(2) replaces the target in one step.
    if (const int error = finishFile(tmpFile_, path_))
        throw XlsxError(files::FileError::writeFailed(path_, error).what());
    if (std::rename(QFile::encodeName(tmpFile_).constData(), QFile::encodeName(path_).constData()) != 0)
        throw XlsxError(files::FileError::writeFailed(path_, errno).what());
    // The new name on disk too: else a power cut may bring the old file back.
    files::syncFolder(QFileInfo(path_).absolutePath());
}

}  // namespace est30::xlsx
