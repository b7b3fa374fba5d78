// The writer's edges, each read back from the file: what a spreadsheet
// would otherwise drop, corrupt or round quietly; and the zip and deflate
// parts it is made of.
#include "WorkbookReader.h"
#include "ZipEntries.h"
#include "forms/export/DataSheets.h"
#include "forms/export/DeflateJoin.h"
#include "forms/export/XlsxBook.h"
#include "forms/export/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <random>
#include <unistd.h>

namespace {

using est30::testing::cellRef;
using est30::testing::ReadCell;
using est30::testing::readWorkbook;
using est30::xlsx::XlsxBook;
using est30::xlsx::XlsxError;
using Kind = ReadCell::Kind;

// One parameter: a write into A1 of the only sheet, and the kind and value the reader must find
// there.
struct EdgeCase {
    const char* name;
    std::function<void(XlsxBook&)> write;  // into A1 of sheet 0
    Kind kind;
    QString value;
};

class XlsxBookEdges : public ::testing::TestWithParam<EdgeCase> {};

// Numbers and dates must lie within 1e-9 of the expected text parsed as a double, since their
// stored digits may be written differently. Texts must match exactly, and a Missing cell has an
// empty value.
TEST_P(XlsxBookEdges, CellReadsBackAsExpected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edge.xlsx"));
    XlsxBook book(path);
    book.addSheet(QStringLiteral("S"));
    GetParam().write(book);
    book.close();
    const ReadCell c = readWorkbook(path).sheet(0).cell(QStringLiteral("A1"));
    EXPECT_EQ(c.kind, GetParam().kind);
    if (c.kind == Kind::Number || c.kind == Kind::Date)
        EXPECT_NEAR(c.number(), GetParam().value.toDouble(), 1e-9) << c.value.toStdString();
    else
        EXPECT_EQ(c.value, GetParam().value);
}

// 2^53 = 9007199254740992, the largest magnitude up to which every integer is exact in a double;
// the cases expect it as a number, and one past it in either sign as text.
constexpr int64_t k53 = int64_t{1} << 53;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
const std::string kEmojiUtf8 = "\xF0\x9F\x98\x80";

// NaN, the infinities and empty text leave no cell. Each bad UTF-8 sequence here reads back as one
// U+FFFD. Dates before 1900 or in year 10000 come back as text. 28/02/1900 12:00 is 59.5, and
// 01/03/1900 jumps to 61. Texts stop at 32767 UTF-16 units: 32760 x plus three emoji is 32766, and
// a fourth would end at 32768; 32765 a plus one emoji is exactly 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxBookEdges,
    ::testing::Values(
        EdgeCase{"NaN", [](XlsxBook& b) { b.writeNumber(0, 0, 0, kNaN); }, Kind::Missing, {}},
        EdgeCase{"PlusInfinity", [](XlsxBook& b) { b.writeNumber(0, 0, 0, kInf); }, Kind::Missing, {}},
        EdgeCase{"MinusInfinity", [](XlsxBook& b) { b.writeNumber(0, 0, 0, -kInf); }, Kind::Missing, {}},
        EdgeCase{"Fraction", [](XlsxBook& b) { b.writeNumber(0, 0, 0, 1234.5); }, Kind::Number, QStringLiteral("1234.5")},
        EdgeCase{"IntegerAt2Pow53", [](XlsxBook& b) { b.writeInteger(0, 0, 0, k53); }, Kind::Number,
                 QStringLiteral("9007199254740992")},
        EdgeCase{"IntegerBeyond2Pow53", [](XlsxBook& b) { b.writeInteger(0, 0, 0, k53 + 1); }, Kind::Text,
                 QStringLiteral("9007199254740993")},
        EdgeCase{"NegativeBeyond2Pow53", [](XlsxBook& b) { b.writeInteger(0, 0, 0, -k53 - 1); }, Kind::Text,
                 QStringLiteral("-9007199254740993")},
        EdgeCase{"InvalidUtf8Byte", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, "a\xff" "b"); }, Kind::Text,
                 QStringLiteral("a\uFFFDb")},
        EdgeCase{"TruncatedSequence", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, "ol\xc3"); }, Kind::Text,
                 QStringLiteral("ol\uFFFD")},
        EdgeCase{"OverlongSlash", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, "\xc0\xaf"); }, Kind::Text,
                 QStringLiteral("\uFFFD")},
        EdgeCase{"EncodedSurrogate", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, "\xed\xa0\x80x"); }, Kind::Text,
                 QStringLiteral("\uFFFDx")},
        EdgeCase{"ValidAccents", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("Relatório ção €")); }, Kind::Text,
                 QStringLiteral("Relatório ção €")},
        // Qt's own encoder writes a lone surrogate as '?': still valid UTF-8.
        EdgeCase{"LoneSurrogateInQString", [](XlsxBook& b) { b.writeText(0, 0, 0, QString(QChar(0xD800)) + QLatin1Char('z')); },
                 Kind::Text, QStringLiteral("?z")},
        EdgeCase{"XmlSpecials", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("<a & \"b\">")); }, Kind::Text,
                 QStringLiteral("<a & \"b\">")},
        // Written as _x000D_ and the like, read back as the characters.
        EdgeCase{"ControlCharacters", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("a\rb\tc\x01d")); }, Kind::Text,
                 QStringLiteral("a\rb\tc\x01d")},
        // A NUL is a character like the others, not the end of the text.
        EdgeCase{"NulInsideText", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("a") + QChar(0) + QStringLiteral("b")); },
                 Kind::Text, QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        EdgeCase{"NulInsideUtf8", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, std::string_view("a\0b", 3)); }, Kind::Text,
                 QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        // Data that reads like such an escape stays the text it is.
        EdgeCase{"TextLikeAnEscape", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("Lote _x0041_ _X0041_ _x00e9_")); },
                 Kind::Text, QStringLiteral("Lote _x0041_ _X0041_ _x00e9_")},
        EdgeCase{"Utf8LikeAnEscape", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, "_x0041__x0042_"); }, Kind::Text,
                 QStringLiteral("_x0041__x0042_")},
        EdgeCase{"EmptyText", [](XlsxBook& b) { b.writeText(0, 0, 0, QString()); }, Kind::Missing, {}},
        EdgeCase{"LongTextCutToCellLimit", [](XlsxBook& b) { b.writeText(0, 0, 0, QString(40000, QLatin1Char('x'))); },
                 Kind::Text, QString(32767, QLatin1Char('x'))},
        // 31/12/1999 23:59:59: serial 36525 + 86399/86400, from the parts alone.
        EdgeCase{"DateTimeFromParts",
                 [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(1999, 12, 31), QTime(23, 59, 59), true); },
                 Kind::Date, QString::number(36525 + 86399 / 86400.0, 'g', 17)},
        EdgeCase{"DateWithoutTime", [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(2024, 2, 29), QTime(0, 0), false); },
                 Kind::Date, QStringLiteral("45351")},
        EdgeCase{"DateBefore1900AsText",
                 [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(1899, 12, 1), QTime(0, 0), false); }, Kind::Text,
                 QStringLiteral("01/12/1899")},
        EdgeCase{"ZeroDate", [](XlsxBook& b) { b.writeZeroDate(0, 0, 0); }, Kind::Date, QStringLiteral("0")},
        // Spreadsheets count a 29 February 1900: the days before March are one less.
        EdgeCase{"FirstDayOf1900", [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(1900, 1, 1), QTime(0, 0), false); },
                 Kind::Date, QStringLiteral("1")},
        EdgeCase{"LastDayOfFebruary1900",
                 [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(1900, 2, 28), QTime(12, 0), true); }, Kind::Date,
                 QStringLiteral("59.5")},
        EdgeCase{"FirstOfMarch1900", [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(1900, 3, 1), QTime(0, 0), false); },
                 Kind::Date, QStringLiteral("61")},
        EdgeCase{"DateWithANullTime", [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(2024, 2, 29), QTime(), false); },
                 Kind::Date, QStringLiteral("45351")},
        EdgeCase{"LastYearASheetHolds",
                 [](XlsxBook& b) { b.writeDateTime(0, 0, 0, QDate(10000, 1, 1), QTime(1, 2, 3), true); }, Kind::Text,
                 QStringLiteral("01/01/10000 01:02:03")},
        // Not allowed in XML at all: written as the escape a spreadsheet reads.
        EdgeCase{"NonCharacters", [](XlsxBook& b) { b.writeText(0, 0, 0, QString(QChar(0xFFFF)) + QChar(0xFFFE) + "x"); },
                 Kind::Text, QString(QChar(0xFFFF)) + QChar(0xFFFE) + "x"},
        EdgeCase{"SpacesAtTheEnds", [](XlsxBook& b) { b.writeText(0, 0, 0, QStringLiteral("  lote 7 ")); }, Kind::Text,
                 QStringLiteral("  lote 7 ")},
        EdgeCase{"LongUtf8CutByCharacters", [](XlsxBook& b) { b.writeUtf8(0, 0, 0, std::string(40000, 'a') + "\xc3\xa9"); },
                 Kind::Text, QString(32767, QLatin1Char('a'))},
        // The limit counts UTF-16 units, as spreadsheets do: an emoji is two,
        // and one that would end past the limit is left out whole.
        EdgeCase{"LongTextWithEmojiCutInUtf16Units",
                 [](XlsxBook& b) { b.writeText(0, 0, 0, QString(32760, QLatin1Char('x')) + kEmoji.repeated(10)); },
                 Kind::Text, QString(32760, QLatin1Char('x')) + kEmoji.repeated(3)},
        EdgeCase{"LongUtf8WithEmojiCutInUtf16Units",
                 [](XlsxBook& b) { b.writeUtf8(0, 0, 0, std::string(32765, 'a') + kEmojiUtf8 + kEmojiUtf8); }, Kind::Text,
                 QString(32765, QLatin1Char('a')) + kEmoji}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

// Both cells get a day-month-year format; only the one written with the last argument true also
// gets the time part.
TEST(XlsxBook, DateCellsCarryADayMonthYearFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.xlsx"));
    XlsxBook book(path);
    book.addSheet();
    book.writeDateTime(0, 0, 0, QDate(2024, 5, 6), QTime(0, 0), false);
    book.writeDateTime(0, 0, 1, QDate(2024, 5, 6), QTime(7, 8, 9), true);
    book.close();
    const auto sheet = readWorkbook(path).sheet(0);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1")).format, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B1")).format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

// Rows must come in non-decreasing order on a sheet: row 5 twice is allowed, but row 4 after it
// throws XlsxError instead of losing the cell.
TEST(XlsxBook, AnEarlierRowIsAnErrorNotASilentLoss)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath(QStringLiteral("o.xlsx")));
    book.addSheet();
    book.writeNumber(0, 5, 0, 1);
    book.writeNumber(0, 5, 1, 2);  // the same row again is fine
    EXPECT_THROW(book.writeNumber(0, 4, 0, 3), XlsxError);
}

// kMaxRows as a 0-based row lies one past the last row, and sheet 1 does not exist when only one
// sheet was added; both writes throw.
TEST(XlsxBook, CellsBeyondTheSheetAreErrors)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath(QStringLiteral("l.xlsx")));
    book.addSheet();
    EXPECT_THROW(book.writeNumber(0, est30::xlsx::kMaxRows, 0, 1), XlsxError);
    EXPECT_THROW(book.writeNumber(1, 0, 0, 1), XlsxError);
}

// A file already at the target must survive a book destroyed without close(), and no other entry
// may be left beside it; hidden entries are listed too, so a dot-file would be caught.
TEST(XlsxBook, AFailedOrAbandonedWriteLeavesTheTargetAndNoLitter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        XlsxBook book(path);
        book.addSheet();
        book.writeNumber(0, 0, 0, 1);
    }  // never closed
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.xlsx")});
}

// /proc/self/fd holds one entry per open descriptor. After 20 books, half closed and half
// abandoned, the count must be what it was before.
TEST(XlsxBook, WrittenOrAbandonedWorkbooksKeepNoFilesOpen)
{
    QTemporaryDir dir;
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
    const auto before = openFiles();
    for (int i = 0; i < 20; ++i) {
        XlsxBook book(dir.filePath(QStringLiteral("x.xlsx")));
        book.addSheet();
        book.addSheet();
        book.writeNumber(0, 0, 0, 1);
        book.writeNumber(1, 0, 0, 1);
        if (i % 2)
            book.close();
    }
    EXPECT_EQ(openFiles(), before);
}

// The constructor itself throws when the folder does not exist.
TEST(XlsxBook, AMissingFolderIsAnError)
{
    QTemporaryDir dir;
    EXPECT_THROW(XlsxBook(dir.filePath(QStringLiteral("nowhere/x.xlsx"))), XlsxError);
}

TEST(XlsxBook, ADuplicateSheetNameIsAnError)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath(QStringLiteral("n.xlsx")));
    book.addSheet(QStringLiteral("A"));
    EXPECT_THROW(book.addSheet(QStringLiteral("A")), XlsxError);
}

// The XML of one sheet of the file, as stored.
QByteArray sheetXml(const QString& path, int sheet)
{
    // Sheet parts are numbered from 1, so sheet index 0 is sheet1.xml; at() throws when the part
    // is missing.
    return est30::testing::readZip(path).at(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1));
}

TEST(XlsxBook, NumbersReadBackAsTheSameDouble)
{
    // Fewer than 17 significant digits would round some of them.
    const double values[] = {0.1 + 0.2, 1.0 / 3, 1e-300, 123456789.12345679, -2.5e15, 1e6, 9007199254740992.0,
                             5e-324, 1.7976931348623157e308, -0.0};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xlsx"));
    XlsxBook book(path);
    book.addSheet();
    for (size_t i = 0; i < std::size(values); ++i)
        book.writeNumber(0, static_cast<uint32_t>(i), 0, values[i]);
    book.close();
    const auto sheet = readWorkbook(path).sheet(0);
    for (size_t i = 0; i < std::size(values); ++i) {
        // Value i was written to 0-based row i, so it is read at 1-based row i + 1 of column A; A6
        // holds 1e6.
        const ReadCell c = sheet.cell(est30::testing::cellRef(static_cast<int>(i) + 1, 1));
        EXPECT_EQ(c.kind, Kind::Number) << i;
        // Compared with ==, with no tolerance: every value, down to 5e-324, must parse back equal
        // to what was written.
        EXPECT_EQ(c.number(), values[i]) << c.value.toStdString();
    }
    EXPECT_EQ(sheet.cell(QStringLiteral("A6")).value, QStringLiteral("1000000"));  // not 1e+06
}

// Writes to a row may come in any column order. The stored row is sorted by column, and the second
// write to C1 (3 over c) replaces the first, so C1 appears once in the XML.
TEST(XlsxBook, CellsOfARowInAnyOrderAreStoredInColumnOrderTheLastWriteKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    XlsxBook book(path);
    book.addSheet();
    book.writeText(0, 0, 2, QStringLiteral("c"));
    book.writeText(0, 0, 0, QStringLiteral("a"));
    book.writeNumber(0, 0, 2, 3);
    book.writeText(0, 0, 1, QStringLiteral("b"));
    book.writeText(0, 1, 0, QStringLiteral("next row"));
    book.close();
    const auto sheet = readWorkbook(path).sheet(0);
    EXPECT_EQ(sheet.row(1), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("3")}));
    EXPECT_EQ(sheet.row(2), QStringList{QStringLiteral("next row")});
    const QByteArray xml = sheetXml(path, 0);
    EXPECT_EQ(xml.count("r=\"C1\""), 1);
    EXPECT_LT(xml.indexOf("r=\"A1\""), xml.indexOf("r=\"B1\""));
    EXPECT_LT(xml.indexOf("r=\"B1\""), xml.indexOf("r=\"C1\""));
}

TEST(XlsxBook, WidthsSetAfterTheRowsComeBeforeThemInTheSheet)
{
    // Spreadsheet programs take <cols> only ahead of <sheetData>.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    XlsxBook book(path);
    book.addSheet();
    for (uint32_t r = 0; r < 3000; ++r)
        book.writeText(0, r, 0, QStringLiteral("lote %1").arg(r));
    book.setColumnWidth(0, 0, 20);
    book.setColumnWidth(0, 3, 34.5);
    book.setColumnWidth(0, 5, 32767 + 10);  // a cell's longest text: the widest a sheet has
    book.close();
    const auto sheet = readWorkbook(path).sheet(0);
    // Widths must come back within 1 of what was set. Column 2 was never set and has no entry, and
    // 32777 is capped at 255.
    EXPECT_NEAR(sheet.widths.at(1), 20, 1);
    EXPECT_NEAR(sheet.widths.at(4), 34.5, 1);
    EXPECT_EQ(sheet.widths.count(2), 0u);
    EXPECT_NEAR(sheet.widths.at(6), 255, 1);
    const QByteArray xml = sheetXml(path, 0);
    ASSERT_GE(xml.indexOf("<cols>"), 0);
    EXPECT_LT(xml.indexOf("</cols>"), xml.indexOf("<sheetData>"));
    EXPECT_EQ(sheet.lastRow, 3000);
}

TEST(XlsxBook, SheetsWrittenInTurnsKeepEveryRowOfEach)
{
    // Enough rows for many blocks per sheet, handed to the compressing
    // thread in turns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    constexpr uint32_t kRows = 20000;
    {
        XlsxBook book(path);
        book.addSheet(QStringLiteral("Um"));
        book.addSheet(QStringLiteral("Dois"));
        book.addSheet(QStringLiteral("Vazia"));
        // Rows alternate between the first two sheets, so their data is interleaved; the third
        // sheet gets no cells and must still be listed.
        for (uint32_t r = 0; r < kRows; ++r)
            for (int s = 0; s < 2; ++s) {
                book.writeText(s, r, 0, QStringLiteral("folha %1 lote %2 ção").arg(s).arg(r));
                // Values differ per sheet for the same row: row 2 gives 15838 on sheet 0 and 31676
                // on sheet 1.
                book.writeInteger(s, r, 1, int64_t{r} * 7919 * (s + 1));
            }
        book.close();
    }
    const auto wb = readWorkbook(path);
    ASSERT_EQ(wb.names(), (QStringList{QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Vazia")}));
    for (int s = 0; s < 2; ++s) {
        const auto& sheet = wb.sheet(s);
        ASSERT_EQ(sheet.lastRow, static_cast<int>(kRows)) << s;
        int wrong = 0;
        for (uint32_t r = 0; r < kRows; ++r) {
            const int row = static_cast<int>(r) + 1;
            // Every mismatch raises wrong, but only the first four get their own failure message,
            // so a broken sheet does not flood the output.
            if ((sheet.cell(cellRef(row, 1)).value != QStringLiteral("folha %1 lote %2 ção").arg(s).arg(r) ||
                 sheet.cell(cellRef(row, 2)).value != QString::number(int64_t{r} * 7919 * (s + 1))) &&
                ++wrong < 5)
                ADD_FAILURE() << "sheet " << s << " row " << r + 1;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(wb.sheet(2).cells.empty());
}

TEST(XlsxBook, ARowOfSeveralMegabytesReadsBackWhole)
{
    // Longer than the slices the compressing thread deflates at a time.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.xlsx"));
    {
        XlsxBook book(path);
        book.addSheet();
        book.writeText(0, 0, 0, QStringLiteral("antes"));
        // 150 cells of kMaxCellChars each, each column a letter cycling a..z, make one row of
        // several megabytes; the rows before and after must come back whole too.
        for (uint16_t c = 0; c < 150; ++c)
            book.writeText(0, 1, c, QString(est30::xlsx::kMaxCellChars, QChar(u'a' + c % 26)));
        book.writeText(0, 2, 0, QStringLiteral("depois"));
        book.close();
    }
    const auto sheet = readWorkbook(path).sheet(0);
    EXPECT_EQ(sheet.cell(QStringLiteral("A1")).value, QStringLiteral("antes"));
    for (int c = 1; c <= 150; ++c)
        ASSERT_EQ(sheet.cell(cellRef(2, c)).value, QString(est30::xlsx::kMaxCellChars, QChar(u'a' + (c - 1) % 26))) << c;
    EXPECT_EQ(sheet.cell(QStringLiteral("A3")).value, QStringLiteral("depois"));
}

struct NameCase {
    const char* name;
    QString sheet;
    bool accepted;
};

class SheetNames : public ::testing::TestWithParam<NameCase> {};

// The first sheet is always Relatório, so a later name that differs from it only in letter case is
// refused; an accepted name must read back exactly after it.
TEST_P(SheetNames, AreTakenOrRefusedAsASpreadsheetWould)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xlsx"));
    XlsxBook book(path);
    book.addSheet(QStringLiteral("Relatório"));
    if (!GetParam().accepted) {
        EXPECT_THROW(book.addSheet(GetParam().sheet), XlsxError);
        return;
    }
    book.addSheet(GetParam().sheet);
    book.close();
    EXPECT_EQ(readWorkbook(path).names(), (QStringList{QStringLiteral("Relatório"), GetParam().sheet}));
}

// Lengths are counted in UTF-16 units: 30 ç plus x makes 31 and is accepted; with an emoji
// counting two, 29 + 2 = 31 is accepted and 30 + 2 = 32 is refused. An apostrophe is refused only
// first or last; the other listed characters are refused anywhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetNames,
    ::testing::Values(NameCase{"ThirtyOneCharacters", QString(30, QChar(0xE7)) + "x", true},
                      NameCase{"ThirtyTwoCharacters", QString(32, QLatin1Char('x')), false},
                      NameCase{"ThirtyOneUnitsWithAnEmoji", QString(29, QLatin1Char('x')) + kEmoji, true},
                      NameCase{"ThirtyTwoUnitsWithAnEmoji", QString(30, QLatin1Char('x')) + kEmoji, false},
                      NameCase{"XmlSpecials", QStringLiteral("A&B <\"c\">"), true},
                      NameCase{"ApostropheInside", QStringLiteral("d'água"), true},
                      NameCase{"ApostropheFirst", QStringLiteral("'a"), false},
                      NameCase{"ApostropheLast", QStringLiteral("a'"), false},
                      NameCase{"OpeningBracket", QStringLiteral("a[b"), false},
                      NameCase{"ClosingBracket", QStringLiteral("a]b"), false},
                      NameCase{"Colon", QStringLiteral("a:b"), false}, NameCase{"Star", QStringLiteral("a*b"), false},
                      NameCase{"Question", QStringLiteral("a?b"), false}, NameCase{"Slash", QStringLiteral("a/b"), false},
                      NameCase{"Backslash", QStringLiteral("a\\b"), false},
                      NameCase{"SameButLetterCase", QStringLiteral("RELATÓRIO"), false}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// Kind 0 gives random bytes, kind 1 random characters from the 10 of the cell tag, and kind 2 the
// cycle abcdefg repeating every 7 bytes.
std::string sampleBytes(std::mt19937& rng, size_t n, int kind)
{
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i)
        s += kind == 0 ? static_cast<char>(rng()) : kind == 1 ? "<c r=\"A1\">"[rng() % 10] : static_cast<char>('a' + i % 7);
    return s;
}

// Inflates a raw deflate stream into a buffer of the expected size; any failure, including output
// longer than size, returns a marker that cannot equal the test data.
std::string inflated(const std::string& packed, size_t size)
{
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                   libdeflate_free_decompressor);
    std::string out(size, '\0');
    size_t got = 0;
    if (libdeflate_deflate_decompress(d.get(), packed.data(), packed.size(), out.data(), out.size(), &got) !=
        LIBDEFLATE_SUCCESS)
        return "<not a deflate stream>";
    out.resize(got);
    return out;
}

struct PieceCase {
    const char* name;
    std::vector<std::pair<size_t, int>> pieces;  // size, kind: 0 noise, 1 XML-like, 2 a short cycle
    std::string tail;                            // as the final stored block
};

class JoinedDeflate : public ::testing::TestWithParam<PieceCase> {};

// Each round builds a stream the way the writer does. A stored head block not marked final comes
// first, then the pieces from one JoinableDeflater reused across rounds, then a final stored tail,
// possibly empty. Inflating it must give head, pieces and tail in order; adding round shifts each
// size by 0 to 39.
TEST_P(JoinedDeflate, PiecesInflateAsOneStreamOfTheirBytes)
{
    // A fixed seed makes every run draw the same bytes.
    std::mt19937 rng(7);
    est30::xlsx::JoinableDeflater deflater;
    for (int round = 0; round < 40; ++round) {
        std::string head = "<head>", all = head, packed;
        est30::xlsx::appendStored(head, false, packed);
        for (const auto& [size, kind] : GetParam().pieces) {
            const std::string piece = sampleBytes(rng, size + static_cast<size_t>(round), kind);
            deflater.compress(piece, packed);
            all += piece;
        }
        est30::xlsx::appendStored(GetParam().tail, true, packed);
        all += GetParam().tail;
        ASSERT_EQ(inflated(packed, all.size()), all) << "round " << round;
    }
}

// 70000 noise bytes, and the 70000-byte tail, are more than the 65535 bytes one stored deflate
// block can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinedDeflate,
    ::testing::Values(PieceCase{"OneByte", {{1, 1}}, ""}, PieceCase{"NoiseStoredByTheCompressor", {{70000, 0}}, "</t>"},
                      PieceCase{"XmlLike", {{300000, 1}, {5, 1}, {90000, 1}}, ""},
                      PieceCase{"Mixed", {{1000, 2}, {3, 0}, {65536, 1}, {200000, 2}, {17, 0}}, std::string(70000, 'z')}),
    [](const ::testing::TestParamInfo<PieceCase>& i) { return std::string(i.param.name); });

struct Zip64Case {
    const char* name;
    uint64_t from;    // ZIP64 fields from this size or offset on
    bool endRecord;   // the central directory itself past it
};

class ZipWriterFormats : public ::testing::TestWithParam<Zip64Case> {};

// Writes three members through ZipWriter onto a raw descriptor. Each is packed by the joinable
// deflater and closed with an empty final stored block, and its CRC-32 and both sizes are given to
// begin() before its data.
TEST_P(ZipWriterFormats, MembersReadBackWholeWithOrWithoutZip64)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.zip"));
    std::mt19937 rng(3);
    const std::map<QString, std::string> members = {{QStringLiteral("a.txt"), "abc"},
                                                    {QStringLiteral("b.xml"), sampleBytes(rng, 5000, 1)},
                                                    {QStringLiteral("c/d.bin"), sampleBytes(rng, 3000, 0)}};
    // O_TRUNC starts from an empty file; the descriptor is closed only after the writer's scope
    // has ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    {
        est30::xlsx::ZipWriter zip(fd, GetParam().from);
        est30::xlsx::JoinableDeflater deflater;
        for (const auto& [name, data] : members) {
            std::string packed;
            deflater.compress(data, packed);
            est30::xlsx::appendStored({}, true, packed);
            est30::xlsx::ZipWriter::Member m;
            m.crc = static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
            m.size = data.size();
            m.packed = packed.size();
            zip.begin(name.toStdString(), m);
            zip.write(packed);
        }
        zip.finish();
    }
    ::close(fd);
    const auto back = est30::testing::readZip(path);
    ASSERT_EQ(back.size(), members.size());
    for (const auto& [name, data] : members)
        EXPECT_EQ(back.at(name).toStdString(), data) << name.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These signature bytes must be found exactly when endRecord says the central directory lies
    // past the threshold.
    EXPECT_EQ(f.readAll().contains(QByteArray("PK\x06\x06", 4)), GetParam().endRecord);
}

// Plain uses the writer's own threshold; 4000 makes later members and offsets use ZIP64 fields,
// and 1 makes every size and offset use them.
INSTANTIATE_TEST_SUITE_P(Cases, ZipWriterFormats,
                         ::testing::Values(Zip64Case{"Plain", est30::xlsx::ZipWriter::kZip64From, false},
                                           Zip64Case{"LaterMembersAndOffsets", 4000, true},
                                           Zip64Case{"Everything", 1, true}),
                         [](const ::testing::TestParamInfo<Zip64Case>& i) { return std::string(i.param.name); });

// With 2 data rows per sheet, values 1 and 2 go to rows 2 and 3 of the first sheet, 3 and 4 to the
// second, and 5 to the third. Each sheet starts with the header, and later names get (2) and (3).
TEST(DataSheets, AFullSheetContinuesOnAFurtherOneWithTheHeaderAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    XlsxBook book(path);
    est30::xlsx::DataSheets data(book, QStringLiteral("Relatório"), 2);
    // The callback writes the header into row 0 of whatever sheet index it is given, so each new
    // sheet must get it.
    data.setHeader([&](int sheet) { book.writeText(sheet, 0, 0, QStringLiteral("N")); });
    for (int i = 1; i <= 5; ++i) {
        // next() gives the sheet and 0-based row of the next data row, moving to a new sheet when
        // the current one is full.
        const auto at = data.next();
        book.writeNumber(at.sheet, at.row, 0, i);
    }
    book.close();
    EXPECT_EQ(data.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Relatório (2)"),
                                         QStringLiteral("Relatório (3)")}));
    const auto wb = readWorkbook(path);
    ASSERT_EQ(wb.names(), data.names());
    EXPECT_EQ(wb.sheet(0).row(1), QStringList{QStringLiteral("N")});
    EXPECT_EQ(wb.sheet(0).row(3), QStringList{QStringLiteral("2")});
    EXPECT_EQ(wb.sheet(1).row(1), QStringList{QStringLiteral("N")});
    EXPECT_EQ(wb.sheet(1).row(2), QStringList{QStringLiteral("3")});
    EXPECT_EQ(wb.sheet(2).row(2), QStringList{QStringLiteral("5")});
    EXPECT_EQ(wb.sheet(2).lastRow, 2);
}

}  // namespace
