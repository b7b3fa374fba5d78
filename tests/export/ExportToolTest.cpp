// est30 report --xlsx on a demo plant: the workbook holds what --csv prints,
// typed by column.
#include "WorkbookReader.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace est30::testing;
using Kind = ReadCell::Kind;

namespace {

// Exit code and both output streams of one run of the est30 binary, the streams decoded from
// UTF-8.
struct ToolRun {
    int code;
    QString out;
    QString err;
};

// Starts the built binary with the given arguments and waits at most 120000 ms for it to end, then
// returns its exit code and everything it printed on each stream.
ToolRun est30(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class ExportTool : public ::testing::Test {
protected:
    // Builds one demo plant database with 3000 lots in a temporary folder, shared by every test of
    // the suite; a nonzero exit fails setup with the tool's stderr as the message.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        plant = dir->filePath(QStringLiteral("plant.db"));
        const ToolRun r = est30({QStringLiteral("demo-db"), plant, QStringLiteral("--lots"), QStringLiteral("3000")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Deleting the QTemporaryDir removes the folder with plant.db and every workbook the tests
    // wrote there.
    static void TearDownTestSuite() { delete dir; }

    static QTemporaryDir* dir;
    static QString plant;
};

QTemporaryDir* ExportTool::dir = nullptr;
QString ExportTool::plant;

TEST_F(ExportTool, TheWorkbookHoldsTheRowsOfTheCsvTypedByColumn)
{
    const QString file = dir->filePath(QStringLiteral("bloqueados.xlsx"));
    const ToolRun csv = est30({QStringLiteral("report"), QStringLiteral("--db"), plant, QStringLiteral("--csv")});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const ToolRun xlsx = est30({QStringLiteral("report"), QStringLiteral("--db"), plant, QStringLiteral("--xlsx"), file});
    ASSERT_EQ(xlsx.code, 0) << xlsx.err.toStdString();
    EXPECT_TRUE(xlsx.out.isEmpty());

    // SkipEmptyParts drops the empty piece after the final newline, so lines holds the header plus
    // one entry per data row, and the sheet's lastRow must equal that count.
    const QStringList lines = csv.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const ReadWorkbook wb = readWorkbook(file);
    ASSERT_EQ(wb.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const ReadSheet& s = wb.sheet(0);
    const QStringList header = lines[0].split(QLatin1Char(','));
    ASSERT_EQ(s.row(1), header);
    EXPECT_EQ(s.lastRow, lines.size());

    // Row 2 against the first CSV line, by the column's type.
    const int lote = static_cast<int>(header.indexOf(QStringLiteral("ID_LOTE_ENTRADA"))) + 1;
    // indexOf is 0-based and gives -1 for a missing column; adding 1 gives the 1-based column
    // cellRef takes, and first[x - 1] goes back to the CSV field.
    const int produto = static_cast<int>(header.indexOf(QStringLiteral("DESCRICAO_PRODUTO"))) + 1;
    const int producao = static_cast<int>(header.indexOf(QStringLiteral("DATA_PRODUCAO"))) + 1;
    const int peso = static_cast<int>(header.indexOf(QStringLiteral("PESO"))) + 1;
    // Fields are split at plain commas, so the checks rely on the first data row having one field
    // per header column.
    const QStringList first = lines[1].split(QLatin1Char(','));
    EXPECT_EQ(s.cell(cellRef(2, lote)).kind, Kind::Number);
    EXPECT_EQ(s.cell(cellRef(2, lote)).value, first[lote - 1]);
    EXPECT_EQ(s.cell(cellRef(2, produto)).kind, Kind::Text);
    EXPECT_EQ(s.cell(cellRef(2, produto)).value, first[produto - 1]);
    EXPECT_EQ(s.cell(cellRef(2, peso)).kind, Kind::Number);
    EXPECT_DOUBLE_EQ(s.cell(cellRef(2, peso)).number(), first[peso - 1].toDouble());
    const ReadCell date = s.cell(cellRef(2, producao));
    EXPECT_EQ(date.kind, Kind::Date);
    // left(10) keeps the dd/MM/yyyy part of the CSV field. The cell's serial, cut to whole days
    // and added to 30/12/1899, must name that same day; a serial of 45351.25 adds 45351 days.
    const QDate shown = QDate::fromString(first[producao - 1].left(10), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(QDate(1899, 12, 30).addDays(static_cast<qint64>(date.number())), shown);
}

// A folder that does not exist makes the file impossible to write: the tool must exit with 4 and
// start its error with the command name.
TEST_F(ExportTool, AWorkbookThatCannotBeWrittenExitsWith4)
{
    const ToolRun r = est30({QStringLiteral("report"), QStringLiteral("--db"), plant, QStringLiteral("--xlsx"),
                             dir->filePath(QStringLiteral("nao/existe.xlsx"))});
    EXPECT_EQ(r.code, 4);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("est30 report: "))) << r.err.toStdString();
}

}  // namespace
