// The print window's spreadsheet operations over a real database, each
// workbook read back from the file.
#include "ExportFixture.h"
#include "forms/export/Excel2Layout.h"
#include "forms/export/ExportTexts.h"

#include <QFile>

#include <stdexcept>

using namespace est30;
using namespace est30::testing;
using forms::MsgButton;
using Kind = ReadCell::Kind;
namespace texts = forms::exporttexts;

namespace {

// The headers expected in row 1, taken from the query's aliases in SELECT order.
const QStringList kHeader = {QStringLiteral("Ordem"), QStringLiteral("Código"), QStringLiteral("Peso"),
                             QStringLiteral("Data"), QStringLiteral("Obs")};

// 05/03/2024 as a sheet's date serial.
constexpr double kMarch5 = 45356;

// A cell's reference, its expected kind, and its value as text.
struct Expected {
    const char* ref;
    Kind kind;
    QString value;
};

// Number and Date cells are compared as numbers within 1e-9; every other kind is compared as the
// literal string.
void expectCells(const ReadSheet& sheet, std::initializer_list<Expected> cells)
{
    for (const Expected& e : cells) {
        const ReadCell c = sheet.cell(QString::fromLatin1(e.ref));
        EXPECT_EQ(c.kind, e.kind) << e.ref;
        if (c.kind == Kind::Number || c.kind == Kind::Date)
            EXPECT_NEAR(c.number(), e.value.toDouble(), 1e-9) << e.ref;
        else
            EXPECT_EQ(c.value, e.value) << e.ref;
    }
}

using Excel2 = ExportFixture;

TEST_F(Excel2, EveryFieldByItsTypeUnderTheDisplayNames)
{
    // No answers the completion question, so nothing may be opened.
    messages.answer(MsgButton::No);
    form.exportar_excel2(query, path(QStringLiteral("rel.xlsx")));

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, texts::kConcluidoTitulo);
    EXPECT_EQ(messages.shown()[0].text, texts::kConcluidoPergunta);
    EXPECT_EQ(messages.shown()[0].type, forms::MsgType::Confirmation);
    EXPECT_TRUE(log.opened.isEmpty());
    // The export reads the query to its end and leaves it at Eof.
    EXPECT_TRUE(query.Eof());

    const ReadWorkbook wb = readWorkbook(path(QStringLiteral("rel.xlsx")));
    ASSERT_EQ(wb.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const ReadSheet& s = wb.sheet(0);
    EXPECT_EQ(s.row(1), kHeader);
    // D4 is 45356 + 37230 / 86400 = 45356.4309…; it is printed with 17 digits so the tolerance
    // compares the full value.
    expectCells(s, {{"A2", Kind::Number, "1"},
                    {"B2", Kind::Text, "00123"},
                    {"C2", Kind::Number, "2.5"},
                    {"D2", Kind::Date, QString::number(kMarch5)},
                    {"E2", Kind::Text, "Câmara fria"},
                    // nulls: numbers 0, dates the date-time 0, texts empty
                    {"A3", Kind::Number, "2"},
                    {"B3", Kind::Missing, ""},
                    {"C3", Kind::Number, "0"},
                    {"D3", Kind::Date, "0"},
                    {"E3", Kind::Missing, ""},
                    {"D4", Kind::Date, QString::number(kMarch5 + (10 * 3600 + 20 * 60 + 30) / 86400.0, 'g', 17)}});
    // A date at midnight gets a date-only format, while a date with a time also shows the time.
    EXPECT_EQ(s.cell(QStringLiteral("D2")).format, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(s.cell(QStringLiteral("D4")).format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_EQ(s.lastRow, 4);
    EXPECT_TRUE(wb.sheet(1).cells.empty());
}

TEST_F(Excel2, EachSaveFromOneWindowAppendsAnotherEmptySheet)
{
    messages.answer(MsgButton::No);
    messages.answer(MsgButton::No);
    // Two exports from the same window into one file give Sheet2 and then Sheet3. A fresh window,
    // as below, writes just two sheets, so the extra sheets are counted per window object.
    form.exportar_excel2(query, path(QStringLiteral("a.xlsx")));
    form.exportar_excel2(query, path(QStringLiteral("a.xlsx")));
    const ReadWorkbook wb = readWorkbook(path(QStringLiteral("a.xlsx")));
    ASSERT_EQ(wb.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
    EXPECT_EQ(wb.sheet(0).row(1), kHeader);
    EXPECT_EQ(wb.sheet(0).lastRow, 4);
    EXPECT_TRUE(wb.sheet(1).cells.empty());
    EXPECT_TRUE(wb.sheet(2).cells.empty());

    forms::TF_Print_Form5 other;
    other.exportar_excel2(query, path(QStringLiteral("b.xlsx")));
    EXPECT_EQ(readWorkbook(path(QStringLiteral("b.xlsx"))).names().size(), 2);
}

TEST_F(Excel2, AnEmptyQueryGivesTheHeaderOnly)
{
    query.bindInteger(QStringLiteral("ATE"), 0);
    query.Open();
    form.exportar_excel2(query, path(QStringLiteral("vazio.xlsx")));
    const ReadSheet s = readWorkbook(path(QStringLiteral("vazio.xlsx"))).sheet(0);
    EXPECT_EQ(s.row(1), kHeader);
    EXPECT_EQ(s.lastRow, 1);
}

TEST_F(Excel2, AWorkbookWhateverTheExtensionAndNoOverwriteQuestion)
{
    // An existing file without an extension is overwritten with no question asked: the only
    // message is the completion question.
    const QString target = path(QStringLiteral("rel"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    messages.answer(MsgButton::No);
    form.exportar_excel2(query, target);
    EXPECT_EQ(messages.texts(), QStringList{texts::kConcluidoPergunta});
    EXPECT_EQ(readWorkbook(target).sheet(0).row(1), kHeader);
}

TEST_F(Excel2, YesOpensTheWrittenFileThroughItsUrl)
{
    // With Yes, the file is opened through its URL; because desktop opening succeeds, soffice is
    // never started.
    log.desktopOpens = true;
    messages.answer(MsgButton::Yes);
    form.exportar_excel2(query, path(QStringLiteral("ver.xlsx")));
    ASSERT_EQ(log.opened.size(), 1);
    EXPECT_EQ(log.opened[0], QUrl::fromLocalFile(path(QStringLiteral("ver.xlsx"))));
    EXPECT_TRUE(log.started.isEmpty());
}

TEST_F(Excel2, EveryFailureEndsInTheOneMessage)
{
    struct Failure {
        const char* name;
        std::function<void()> run;
    };
    db::Query broken(&db.database());
    broken.setSQL({QStringLiteral("SELECT 1 \"A\" FROM DUAL")});
    // Each failure, whether a missing folder, a directory as the target, or a query that cannot
    // run, yields only kErroAoGerar.
    const Failure failures[] = {
        {"missing folder", [&] { form.exportar_excel2(query, path(QStringLiteral("nao/existe.xlsx"))); }},
        {"a folder as target", [&] { form.exportar_excel2(query, dir.path()); }},
        {"query that fails to run", [&] {
             broken.setSQL({QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE")});
             form.exportar_excel2(broken, path(QStringLiteral("q.xlsx")));
         }},
    };
    for (const Failure& f : failures) {
        messages.clear();
        f.run();
        EXPECT_EQ(messages.texts(), QStringList{texts::kErroAoGerar}) << f.name;
    }
    // When the query fails, no file is left behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("q.xlsx"))));
}

TEST_F(Excel2, PastASheetsRowsTheDataContinuesOnAFurtherSheet)
{
    // The last argument, 2, caps the data rows per sheet. ORDEM 1 and 2 fill "Relatório", and
    // ORDEM 3 becomes A2 of "Relatório (2)", which repeats the header. Both data sheets come
    // before Sheet2.
    const auto rows = xlsx::writeRelatorioWorkbook(query, path(QStringLiteral("c.xlsx")), {QStringLiteral("Sheet2")}, 2);
    EXPECT_EQ(rows.rows, 3);
    EXPECT_EQ(rows.dataSheets, (QStringList{QStringLiteral("Relatório"), QStringLiteral("Relatório (2)")}));
    const ReadWorkbook wb = readWorkbook(path(QStringLiteral("c.xlsx")));
    ASSERT_EQ(wb.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Relatório (2)"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(wb.sheet(1).row(1), kHeader);
    expectCells(wb.sheet(1), {{"A2", Kind::Number, "3"}, {"B2", Kind::Text, "X-9"}});
}

using Excel = ExportFixture;

TEST_F(Excel, ColumnsOneToNByTheirTexts)
{
    struct Case {
        const char* name;
        int32_t n;
        QStringList header;
    };
    const Case cases[] = {
        {"three of five", 3, kHeader.mid(0, 3)},
        {"zero is every field", 0, kHeader},
    };
    for (const Case& c : cases) {
        messages.clear();
        const QString target = path(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        // The third argument takes the first n columns; 0 means every field.
        form.exportar_excel(query, target, c.n);
        EXPECT_EQ(messages.texts(), QStringList{texts::kExportadoComSucesso}) << c.name;
        const ReadSheet s = readWorkbook(target).sheet(0);
        EXPECT_EQ(s.row(1), c.header) << c.name;
        EXPECT_EQ(s.row(2).size(), c.header.size()) << c.name;
    }
    const ReadSheet s = readWorkbook(path(QStringLiteral("zero is every field.xlsx"))).sheet(0);
    // This layout judges each cell by its displayed text, as in the cellByText cases, not by the
    // field's type.
    expectCells(s, {{"B2", Kind::Number, "123"},               // "00123" reads as a number
                    {"D2", Kind::Date, QString::number(kMarch5)},  // a date alone reads as a date
                    {"D4", Kind::Text, "05/03/2024 10:20:30"},   // with a time it stays text
                    {"C3", Kind::Missing, ""},                   // a null is an empty text
                    {"E2", Kind::Text, "Câmara fria"}});
    // Widened as written, each time a text outgrows the column: by 10 past
    // the text (the file adds Excel's cell padding of about 0.71).
    EXPECT_EQ(s.widths.count(1), 0u);                                  // short texts: default width
    // Widths are keyed by 1-based column, so 5 is E and 4 is D. D grows to 20 for its 10-character
    // date, and row 4's 19-character date-time stays within that width.
    EXPECT_NEAR(s.widths.at(5), 24 + 10, 1);                          // "Observação longa do lote"
    EXPECT_NEAR(s.widths.at(4), 10 + 10, 1);                          // "05/03/2024", then a shorter text than 20
}

TEST_F(Excel, AnEmptyQueryWritesNoHeaderAndStillSucceeds)
{
    query.bindInteger(QStringLiteral("ATE"), 0);
    query.Open();
    // With no rows, no header is written either, unlike exportar_excel2, yet the success message
    // still appears.
    form.exportar_excel(query, path(QStringLiteral("vazio.xlsx")), 0);
    EXPECT_EQ(messages.texts(), QStringList{texts::kExportadoComSucesso});
    EXPECT_TRUE(readWorkbook(path(QStringLiteral("vazio.xlsx"))).sheet(0).cells.empty());
}

TEST_F(Excel, MoreColumnsThanFieldsFailsAndRestoresTheCursor)
{
    // Asking for 6 of 5 fields throws std::out_of_range out of exportar_excel, with no message and
    // no file, but the cursor is set back to the arrow.
    EXPECT_THROW(form.exportar_excel(query, path(QStringLiteral("x.xlsx")), 6), std::out_of_range);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.xlsx"))));
}

}  // namespace
