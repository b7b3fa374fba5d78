#pragma once
// Writes one workbook (.xlsx) row by row, in constant memory.
//
// Each sheet's rows are streamed as XML in blocks to a second thread that
// deflates them into a scratch file, so writing and compressing overlap;
// close() packs the parts and the sheets into the zip. Rows must come in
// order (an earlier row is an error, not a silent loss). The rest of what
// the format needs handled on purpose lives here too: text repaired to
// valid UTF-8 and cut to a cell's 32,767 characters (UTF-16 units, as
// spreadsheets count them), NaN and infinities as empty cells, integers
// beyond 2^53 as text (a double would change them), date-times from their
// local wall-clock parts (never through a UTC epoch).
//
// The workbook is written to a temporary file beside the target and renamed
// over it on close(), so a failed export leaves no half-written file and an
// existing one untouched. The sheets' scratch files (about a seventh of
// their XML) go to a folder on the same disk as the target, not to a RAM-backed
// /tmp. A write that fails there (a full disk) ends the export within a few
// hundred rows, with the system's reason.
#include <QDate>
#include <QTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>


namespace est30::xlsx {

class SheetCompressor;

class XlsxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rows and columns from 0.
inline constexpr uint32_t kMaxRows = 1048576;     // header row included
inline constexpr uint16_t kMaxColumns = 16384;
inline constexpr int kMaxCellChars = 32767;
inline constexpr int64_t kMaxExactInteger = int64_t{1} << 53;

// Bytes as valid UTF-8: each malformed sequence becomes U+FFFD.
std::string validUtf8(std::string_view bytes);

class XlsxBook {
public:
    // Nothing is written until close(). Throws XlsxError when the target's
    // folder cannot take the temporary files.
    explicit XlsxBook(const QString& path);
    ~XlsxBook();  // without close(): discards everything
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Appends a worksheet; an empty name lets the writer choose ("SheetN").
    // A name is at most 31 characters (UTF-16 units), without any of
    // []:*?/\, not beginning or ending with an apostrophe and not another
    // sheet's (letter case aside): else XlsxError. Returns its index.
    int addSheet(const QString& name = {});
    int sheetCount() const { return static_cast<int>(sheets_.size()); }

    void writeText(int sheet, uint32_t row, uint16_t col, const QString& text);
    void writeUtf8(int sheet, uint32_t row, uint16_t col, std::string_view bytes);
    // Non-finite values give an empty cell.
    void writeNumber(int sheet, uint32_t row, uint16_t col, double value);
    // Integers beyond 2^53 in magnitude are written as their decimal text.
    void writeInteger(int sheet, uint32_t row, uint16_t col, int64_t value);
    // Local wall-clock parts; the time of day shown only when withTime.
    // Years outside 1900..9999, which a sheet cannot hold as dates, are
    // written as the text dd/mm/yyyy[ hh:mm:ss].
    void writeDateTime(int sheet, uint32_t row, uint16_t col, const QDate& date, const QTime& time, bool withTime);
    // The date-time serial 0 with the date format (a null date).
    void writeZeroDate(int sheet, uint32_t row, uint16_t col);

    // Widths in characters; may be set after the rows are written.
    void setColumnWidth(int sheet, uint16_t col, double width);

    // Writes the file and replaces the target with it.
    void close();

private:
    struct Sheet;
    Sheet& rowFor(int sheet, uint32_t row, uint16_t col);
    // Starts the cell's XML in its sheet's block: <c r="..."
    std::string& openCell(Sheet& s, uint16_t col);
    void writeTextCell(Sheet& s, uint16_t col, std::string_view utf8);
    void writeNumberCell(Sheet& s, uint16_t col, double value, int style);
    void endRow(Sheet& s);
    void handOff(Sheet& s, bool force);
    [[noreturn]] void failWrite(int error) const;
    void writeZip(int fd);

    QString path_;
    QString tmpDir_;
    QString tmpFile_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::unique_ptr<SheetCompressor> compressor_;
    std::string textBuffer_;
    bool closed_ = false;
};

}  // namespace est30::xlsx
