#include "forms/export/XlsxBook.h"

#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/TargetCheck.h"
#include "files/TempNames.h"
#include "forms/export/DeflateJoin.h"
#include "forms/export/ZipWriter.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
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

// Cut to a cell's limit in characters (code points).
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

// XML of one sheet is handed to the compressing thread in blocks of about
// this size; a few wait at most, so memory stays flat whatever the rows.
constexpr size_t kBlock = 256 * 1024;
constexpr size_t kQueued = 3;

constexpr char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Text for a cell: the characters XML reserves as entities; control
// characters (but tab and line feed), which XML 1.0 cannot carry, and
// U+FFFE/U+FFFF as _xHHHH_, as spreadsheet programs read them; text that
// reads like such an escape gets its '_' written as _x005F_ and stays the
// text it is.
void appendEscaped(std::string& out, std::string_view s)
{
    static const std::array<bool, 256> special = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 0x20; ++c)
            t[static_cast<size_t>(c)] = c != '\t' && c != '\n';
        for (int c : {int{'&'}, int{'<'}, int{'>'}, int{'_'}, 0xEF})
            t[static_cast<size_t>(c)] = true;
        return t;
    }();
    static const char hexDigits[] = "0123456789ABCDEF";
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    size_t from = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!special[c])
            continue;
        if (c == '_') {
            if (!(i + 7 <= n && s[i + 1] == 'x' && hex(s[i + 2]) && hex(s[i + 3]) && hex(s[i + 4]) && hex(s[i + 5]) &&
                  s[i + 6] == '_'))
                continue;
            out.append(s.data() + from, i - from);
            out += "_x005F_";
        } else if (c == 0xEF) {
            if (!(i + 2 < n && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                  (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE))
                continue;
            out.append(s.data() + from, i - from);
            out += static_cast<unsigned char>(s[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
            i += 2;
        } else {
            out.append(s.data() + from, i - from);
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else {
                out += "_x00";
                out += hexDigits[c >> 4];
                out += hexDigits[c & 15];
                out += '_';
            }
        }
        from = i + 1;
    }
    out.append(s.data() + from, n - from);
}

// Attribute values (sheet names) in double quotes.
std::string attribute(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The shortest text that reads back as the same double; whole numbers as
// integers ("1000000", not "1e+06").
void appendNumber(std::string& out, double v)
{
    char buf[40];
    std::to_chars_result r;
    if (std::trunc(v) == v && std::fabs(v) <= static_cast<double>(kMaxExactInteger))
        r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v));
    else
        r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendInteger(std::string& out, uint64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void appendColumn(std::string& out, uint16_t col)
{
    char letters[4];
    int n = 0;
    for (unsigned c = col + 1u; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

// A column width as the file stores it: characters of the default font's
// digit (7 pixels) plus the cell's 5 pixels of padding, in 1/256ths.
double storedWidth(double chars)
{
    if (chars <= 0)
        return 0;
    const double pixels = chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

// Days since 1899-12-30, with the day 1900-02-29 that spreadsheets count.
double serialOf(const QDate& d, const QTime& t)
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    static const qint64 march1900 = QDate(1900, 3, 1).toJulianDay();
    qint64 days = d.toJulianDay() - epoch;
    if (d.toJulianDay() < march1900)
        --days;
    const double seconds = t.hour() * 3600 + t.minute() * 60 + (t.second() + t.msec() / 1000.0);
    return static_cast<double>(days) + seconds / 86400.0;
}

bool writeAll(int fd, const char* p, size_t n, int& error)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            error = w < 0 ? errno : EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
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


// A sheet's compressed rows: a scratch file that only the compressing
// thread touches until it has been drained.
struct SheetOutput {
    std::string path;
    int fd = -1;
    uint32_t crc = 0;
    uint64_t size = 0;    // XML bytes
    uint64_t packed = 0;  // in the file
    ~SheetOutput()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The thread that deflates the blocks of every sheet, in the order they
// come, into their sheets' scratch files. The first write that fails stops
// it; the error is handed back at the next block or the drain.
class XlsxBook::Compressor {
public:
    Compressor() = default;
    ~Compressor()
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Takes block (leaving it an empty buffer to fill again); returns the
    // errno of a failed write, else 0.
    int submit(SheetOutput& out, std::string& block)
    {
        std::unique_lock<std::mutex> lock(m_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        room_.wait(lock, [&] { return jobs_.size() < kQueued || error_ != 0; });
        if (error_ != 0)
            return error_;
        jobs_.push_back({&out, std::move(block)});
        if (!spare_.empty()) {
            block = std::move(spare_.back());
            spare_.pop_back();
        } else {
            block = std::string();
            block.reserve(kBlock + kBlock / 4);
        }
        lock.unlock();
        wake_.notify_one();
        return 0;
    }

    // Waits until every block is in its file; the errno of a failed write.
    int drain()
    {
        std::unique_lock<std::mutex> lock(m_);
        room_.wait(lock, [&] { return (jobs_.empty() && !busy_) || error_ != 0; });
        return error_;
    }

private:
    struct Job {
        SheetOutput* out;
        std::string data;
    };

    void run()
    {
        std::unique_ptr<JoinableDeflater> deflater;
        std::string packed;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
            if (stopping_)
                return;  // an abandoned workbook: what waits is dropped
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            const bool failed = error_ != 0;
            lock.unlock();
            int error = 0;
            if (!failed)
                error = compress(deflater, job, packed);
            lock.lock();
            busy_ = false;
            if (error != 0 && error_ == 0)
                error_ = error;
            job.data.clear();
            // A buffer that one huge row grew is not kept.
            if (spare_.size() < kQueued + 1 && job.data.capacity() <= 4 * kBlock)
                spare_.push_back(std::move(job.data));
            room_.notify_all();
        }
    }

    static int compress(std::unique_ptr<JoinableDeflater>& deflater, Job& job, std::string& packed)
    {
        SheetOutput& out = *job.out;
        if (out.fd < 0) {
            out.fd = ::open(out.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out.fd < 0)
                return errno;
        }
        // A huge row's block in slices: the deflater's buffers stay small.
        const std::string_view data = job.data;
        for (size_t at = 0; at < data.size(); at += 4 * kBlock) {
            const std::string_view slice = data.substr(at, 4 * kBlock);
            packed.clear();
            try {
                if (!deflater)
                    deflater = std::make_unique<JoinableDeflater>(1);
                deflater->compress(slice, packed);
            } catch (const std::exception&) {
                return ENOMEM;
            }
            int error = 0;
            if (!writeAll(out.fd, packed.data(), packed.size(), error))
                return error;
            out.crc = static_cast<uint32_t>(::crc32_z(out.crc, reinterpret_cast<const Bytef*>(slice.data()), slice.size()));
            out.size += slice.size();
            out.packed += packed.size();
        }
        return 0;
    }

    std::mutex m_;
    std::condition_variable wake_;  // for the thread: a job or the end
    std::condition_variable room_;  // for the writer: a free place, or all done
    std::deque<Job> jobs_;
    std::vector<std::string> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

struct XlsxBook::Sheet {
    std::string name;  // UTF-8
    int64_t lastRow = -1;
    // The row whose cells are being written: its XML is the tail of block.
    bool rowOpen = false;
    uint32_t row = 0;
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
    const QString folder = QFileInfo(path_).absolutePath();
    files::removeStaleTemps(folder);
    QByteArray pattern = QFile::encodeName(files::tempPattern(folder, QString()));
    if (!::mkdtemp(pattern.data()))
        throw XlsxError(i18n::moduleText("Não foi possível gravar na pasta %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
                            .toStdString());
    tmpDir_ = QFile::decodeName(pattern);  // removed by the destructor
    tmpFile_ = QDir(tmpDir_).filePath(QStringLiteral("book.xlsx"));
    compressor_ = std::make_unique<Compressor>();
}

XlsxBook::~XlsxBook()
{
    compressor_.reset();  // the thread ends before the files it writes close
    sheets_.clear();
    QDir(tmpDir_).removeRecursively();
}

void XlsxBook::failWrite(int error) const
{
    throw XlsxError(files::FileError::writeFailed(path_, error).what());
}

int XlsxBook::addSheet(const QString& name)
{
    QString chosen = name.isEmpty() ? QStringLiteral("Sheet%1").arg(sheetCount() + 1) : name;
    const std::string utf8 = chosen.toStdString();
    static const QString reserved = QStringLiteral("[]:*?/\\");
    bool ok = chosen.toUcs4().size() <= 31 && !chosen.startsWith(QLatin1Char('\'')) &&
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
    sheet->block.reserve(kBlock + kBlock / 4);
    sheets_.push_back(std::move(sheet));
    return static_cast<int>(sheets_.size()) - 1;
}

XlsxBook::Sheet& XlsxBook::rowFor(int sheet, uint32_t row, uint16_t col)
{
    if (closed_)
        throw XlsxError("The workbook is closed");
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsxError("No worksheet " + std::to_string(sheet));
    if (row >= kMaxRows || col >= kMaxColumns)
        throw XlsxError("Cell beyond the sheet's limits: row " + std::to_string(row) + ", column " + std::to_string(col));
    Sheet& s = *sheets_[static_cast<size_t>(sheet)];
    // Rows are streamed: an earlier one cannot be gone back to.
    if (static_cast<int64_t>(row) < s.lastRow)
        throw XlsxError("Row " + std::to_string(row) + " written after row " + std::to_string(s.lastRow));
    if (s.rowOpen && row != s.row)
        endRow(s);
    s.lastRow = row;
    return s;
}

std::string& XlsxBook::openCell(Sheet& s, uint16_t col)
{
    std::string& b = s.block;
    if (!s.rowOpen) {
        s.rowOpen = true;
        s.row = static_cast<uint32_t>(s.lastRow);
        s.lastCol = -1;
        s.unsorted = false;
        s.cells.clear();
        s.rowRefLength = static_cast<size_t>(std::to_chars(s.rowRef, s.rowRef + sizeof s.rowRef, s.row + 1).ptr - s.rowRef);
        b += "<row r=\"";
        b.append(s.rowRef, s.rowRefLength);
        b += "\">";
        s.firstRow = std::min(s.firstRow, s.row);
        s.rowEnd = s.row + 1;
    }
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
        std::stable_sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        b.resize(s.cells.front().second);
        for (size_t i = 0; i < cells.size(); ++i)
            if (i + 1 == cells.size() || cells[i + 1].first != cells[i].first)
                b += cells[i].second;
    }
    b += "</row>";
    s.rowOpen = false;
    if (b.size() >= kBlock)
        handOff(s, false);
}

void XlsxBook::handOff(Sheet& s, bool force)
{
    if (s.block.empty() || (!force && s.block.size() < kBlock))
        return;
    if (const int error = compressor_->submit(s.out, s.block))
        failWrite(error);
}

void XlsxBook::writeTextCell(Sheet& s, uint16_t col, std::string_view utf8)
{
    std::string& b = openCell(s, col);
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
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
    if (text.size() > kMaxCellChars)
        cutToCellLimit(utf8);
    writeTextCell(s, col, utf8);
}

void XlsxBook::writeUtf8(int sheet, uint32_t row, uint16_t col, std::string_view bytes)
{
    Sheet& s = rowFor(sheet, row, col);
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
    if (value > kMaxExactInteger || value < -kMaxExactInteger) {
        writeText(sheet, row, col, QString::number(value));
        return;
    }
    writeNumberCell(rowFor(sheet, row, col), col, static_cast<double>(value), 0);
}

void XlsxBook::writeDateTime(int sheet, uint32_t row, uint16_t col, const QDate& d, const QTime& t, bool withTime)
{
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999) {
        writeText(sheet, row, col, d.isValid() ? dateText(d, t, withTime) : QString());
        return;
    }
    Sheet& s = rowFor(sheet, row, col);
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
    if (col >= kMaxColumns || !(width >= 0))
        throw XlsxError("Setting a column width: out of range");
    // A sheet's widest column; a width from a long text asks for more.
    sheets_[static_cast<size_t>(sheet)]->widths[col] = std::min(width, 255.0);
}

namespace {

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

std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &t);
    return buf;
}

}  // namespace

void XlsxBook::writeZip(int fd)
{
    ZipWriter zip(fd);
    const size_t n = sheets_.size();
    std::string x = std::string(kXmlDecl) +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (size_t i = 1; i <= n; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    addPart(zip, "[Content_Types].xml", x);

    addPart(zip, "_rels/.rels",
            std::string(kXmlDecl) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                "</Relationships>");

    // Who wrote it is not recorded: only when.
    addPart(zip, "docProps/app.xml",
            std::string(kXmlDecl) +
                "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                "<DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop></Properties>");
    const std::string now = utcNow();
    addPart(zip, "docProps/core.xml",
            std::string(kXmlDecl) +
                "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:created>"
                "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:modified>"
                "</cp:coreProperties>");

    x = std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
        "\"><bookViews><workbookView/></bookViews><sheets>";
    for (size_t i = 1; i <= n; ++i)
        x += "<sheet name=\"" + attribute(sheets_[i - 1]->name) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId" +
             std::to_string(i) + "\"/>";
    x += "</sheets></workbook>";
    addPart(zip, "xl/workbook.xml", x);

    x = std::string(kXmlDecl) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 1; i <= n; ++i)
        x += "<Relationship Id=\"rId" + std::to_string(i) +
             "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    x += "<Relationship Id=\"rId" + std::to_string(n + 1) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
         "</Relationships>";
    addPart(zip, "xl/_rels/workbook.xml.rels", x);

    // Style 1 the date, 2 the date with the time of day.
    addPart(zip, "xl/styles.xml",
            std::string(kXmlDecl) + "<styleSheet xmlns=\"" + kMainNs + "\">"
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
                "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>");

    // Each sheet: its head (with the widths, known only now) and tail as
    // stored blocks around the rows deflated meanwhile.
    for (size_t i = 0; i < n; ++i) {
        const Sheet& s = *sheets_[i];
        std::string head = std::string(kXmlDecl) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
        head += "<dimension ref=\"";
        if (s.rowEnd == 0) {
            head += "A1";
        } else {
            appendColumn(head, s.firstCol);
            appendInteger(head, s.firstRow + 1);
            if (s.rowEnd - 1 != s.firstRow || s.colEnd - 1 != s.firstCol) {
                head += ':';
                appendColumn(head, static_cast<uint16_t>(s.colEnd - 1));
                appendInteger(head, s.rowEnd);
            }
        }
        head += "\"/><sheetViews><sheetView workbookViewId=\"0\"";
        if (i == 0)
            head += " tabSelected=\"1\"";
        head += "/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
        if (!s.widths.empty()) {
            head += "<cols>";
            for (const auto& [col, width] : s.widths) {
                head += "<col min=\"";
                appendInteger(head, col + 1u);
                head += "\" max=\"";
                appendInteger(head, col + 1u);
                head += "\" width=\"";
                appendNumber(head, storedWidth(width));
                head += "\" customWidth=\"1\"/>";
            }
            head += "</cols>";
        }
        head += "<sheetData>";
        const std::string tail =
            "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
            "</worksheet>";
        std::string packedHead, packedTail;
        appendStored(head, false, packedHead);
        appendStored(tail, true, packedTail);
        ZipWriter::Member m;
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
    if (closed_)
        throw XlsxError("The workbook is closed");
    closed_ = true;
    if (sheets_.empty())
        addSheet();
    for (auto& s : sheets_) {
        if (s->rowOpen)
            endRow(*s);
        handOff(*s, true);
    }
    if (const int error = compressor_->drain())
        failWrite(error);

    const QByteArray tmp = QFile::encodeName(tmpFile_);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        failWrite(errno);
    int error = 0;
    try {
        writeZip(fd);
    } catch (const ZipWriteError& e) {
        error = e.error;
    }
    // A replaced file keeps its permissions; on disk before it replaces the
    // target (a write-back the disk refuses leaves the target as it was).
    if (error == 0 && QFileInfo::exists(path_))
        files::keepPermissionsOf(fd, path_);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        failWrite(error);
    // rename(2) replaces the target in one step.
    if (std::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0)
        failWrite(errno);
    // The new name on disk too: else a power cut may bring the old file back.
    files::syncFolder(QFileInfo(path_).absolutePath());
}

}  // namespace est30::xlsx
