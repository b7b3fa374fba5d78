// The writer's edges, each read back from the file: what libxlsxwriter
// would otherwise drop, corrupt or round quietly.
#include "WorkbookReader.h"
#include "forms/export/DataSheets.h"
#include "forms/export/XlsxBook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using est30::testing::ReadCell;
using est30::testing::readWorkbook;
using est30::xlsx::XlsxBook;
using est30::xlsx::XlsxError;
using Kind = ReadCell::Kind;

struct EdgeCase {
    const char* name;
    std::function<void(XlsxBook&)> write;  // into A1 of sheet 0
    Kind kind;
    QString value;
};

class XlsxBookEdges : public ::testing::TestWithParam<EdgeCase> {};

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

constexpr int64_t k53 = int64_t{1} << 53;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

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
        EdgeCase{"ZeroDate", [](XlsxBook& b) { b.writeZeroDate(0, 0, 0); }, Kind::Date, QStringLiteral("0")}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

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

TEST(XlsxBook, AnEarlierRowIsAnErrorNotASilentLoss)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath(QStringLiteral("o.xlsx")));
    book.addSheet();
    book.writeNumber(0, 5, 0, 1);
    book.writeNumber(0, 5, 1, 2);  // the same row again is fine
    EXPECT_THROW(book.writeNumber(0, 4, 0, 3), XlsxError);
}

TEST(XlsxBook, CellsBeyondTheSheetAreErrors)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath(QStringLiteral("l.xlsx")));
    book.addSheet();
    EXPECT_THROW(book.writeNumber(0, est30::xlsx::kMaxRows, 0, 1), XlsxError);
    EXPECT_THROW(book.writeNumber(1, 0, 0, 1), XlsxError);
}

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

TEST(DataSheets, AFullSheetContinuesOnAFurtherOneWithTheHeaderAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    XlsxBook book(path);
    est30::xlsx::DataSheets data(book, QStringLiteral("Relatório"), 2);
    data.setHeader([&](int sheet) { book.writeText(sheet, 0, 0, QStringLiteral("N")); });
    for (int i = 1; i <= 5; ++i) {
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
