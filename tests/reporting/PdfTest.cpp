#include "LotReport.h"
#include "PdfTools.h"
#include "ReportFixtures.h"

#include "reporting/FontLibrary.h"
#include "reporting/PdfContent.h"
#include "reporting/PdfDevice.h"
#include "reporting/PdfWriter.h"
#include "reporting/ReportRun.h"
#include "reporting/Units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace est30::reporting;
using namespace est30::reporting::testing;

namespace {

class PdfFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // qpdf --check exits 0 without warnings for a clean file.
    static void expectClean(const QString& file) {
        const ToolResult r = runTool("qpdf", {"--check", file});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("No syntax or stream encoding errors")) << r.out.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(PdfFile, LotReportIsCleanWithEmbeddedSubsetsAndEveryText) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(120, 60, 30, 10), std::make_shared<GeneratedHistory>(10));
    const QString file = path(lr.report->defaultFileName);
    const int pages = exportPdf(*lr.report, file);
    EXPECT_EQ(pdfPageCount(file), pages);
    expectClean(file);

    // Every font is an embedded subset with a ToUnicode map.
    const QString fonts = runTool("pdffonts", {file}).out;
    int fontLines = 0;
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        ++fontLines;
        EXPECT_TRUE(line.contains(QRegularExpression(R"(^[A-Z]{6}\+LiberationSans)"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(R"(CID TrueType\s+Identity-H\s+yes yes yes)"))) << line.toStdString();
    }
    EXPECT_EQ(fontLines, 3);  // regular, bold, italic

    const QString text = pdfText(file);
    for (const char* expected : {"Produção Bloqueada", "Câmara:", "Endereço:", "Ordem Produção:", "01/03/2024 à 10/03/2024",
                                 "Total Linha Produção", "Data Operação", "Análise pendente", "TELVORA Software",
                                 "Aguardando laudo microbiológico"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(PdfFile, GlyphBytesThatNeedEscapingSurvive) {
    // In Liberation Sans the glyph ids of E, F, y and * hold the bytes ( ) \ and CR.
    const QStringList samples = {"EFy*", "ESPECIFICAÇÃO (y) \\ 100%", "Conceição às três Úmido ç", "Fábrica*Eny", "\\()"};
    std::vector<std::vector<est30::db::Value>> data;
    for (const QString& s : samples)
        data.push_back({txt(s)});
    auto r = simpleReport(rows({"T"}, data), "T");
    const QString file = path("escape.pdf");
    exportPdf(*r, file);
    expectClean(file);
    const QString text = pdfText(file);
    const QStringList lines = text.split('\n');
    for (const QString& s : samples)
        EXPECT_TRUE(lines.contains(s)) << s.toStdString() << " not in:\n" << text.toStdString();
}

TEST_F(PdfFile, RightAlignedNumbersEndAtTheirColumnEdge) {
    std::vector<std::vector<est30::db::Value>> data;
    for (double v : {0.5, 7.25, 123.0, 4567.891, 98765.4, -12.5, 111111.111})
        data.push_back({num(v)});
    auto r = simpleReport(rows({"KG"}, data), "KG");
    r->detail.field("KG", 60.9, 0, 13.8, 5, {}, Align::Right, "#,0.000;-#,0.000");
    const QString file = path("numbers.pdf");
    exportPdf(*r, file);
    const double edgePt = mmToPt(r->page.marginLeft + 60.9 + 13.8);
    int numbers = 0;
    for (const Word& w : pdfWords(file))
        if (w.text.contains(',') && w.xMin > mmToPt(r->page.marginLeft + 40)) {
            EXPECT_NEAR(w.xMax, edgePt, 0.05) << w.text.toStdString();
            ++numbers;
        }
    EXPECT_EQ(numbers, 7);
}

TEST_F(PdfFile, TextExtractionReadsEachColumnAsThePageShowsIt) {
    // Descriptions longer than their columns, a right-aligned code wider than
    // its box and gap, beside short neighbours.
    const QString camara = QStringLiteral("5 - Câmara de Sequestro SIF");
    const QString endereco = QStringLiteral("Rua 01 Pos 01 Nível 2 Bloco Norte");
    auto r = simpleReport(rows({"CAMARA", "ENDERECO", "PALLET", "DESTINO"},
                               {{txt(camara), txt(endereco), txt("ABCDEFGHIJKLMNOP"), txt("MI")},
                                {txt(camara), txt("Rua 02"), txt("17"), txt("HAL")}}),
                          "CAMARA");
    r->page = PageSetup::a4Landscape();
    Band& d = r->detail;
    d.items().front()->visible = false;  // the fixture's own field
    struct Column {
        const char* field;
        double left, width;
        Align align;
    } columns[] = {{"CAMARA", 81.5, 30.7, Align::Left},
                   {"ENDERECO", 113.0, 23.5, Align::Left},
                   {"PALLET", 137.1, 11.4, Align::Right},
                   {"DESTINO", 149.5, 9.3, Align::Left}};
    for (const Column& c : columns)
        d.field(c.field, c.left, 0, c.width, 3.2, {"Arial", 7}, c.align);
    const QString file = path("columns.pdf");
    exportPdf(*r, file);
    expectClean(file);

    const double rowTop = mmToPt(r->page.marginTop + r->pageHeader.height);
    int rowWords = 0;
    for (const Word& w : pdfWords(file)) {
        if (w.yMin < rowTop - 2 || w.yMin > rowTop + mmToPt(2 * d.height))
            continue;
        ++rowWords;
        int boxes = 0;
        for (const Column& c : columns) {
            const double l = mmToPt(r->page.marginLeft + c.left), rr = mmToPt(r->page.marginLeft + c.left + c.width);
            boxes += w.xMax > l + 0.2 && w.xMin < rr - 0.2;
        }
        EXPECT_EQ(boxes, 1) << w.text.toStdString() << " at " << w.xMin << ".." << w.xMax;
    }
    EXPECT_GT(rowWords, 15);
    // What does not fit is not in the file: its text is what the page shows.
    const QString text = pdfText(file, true);
    EXPECT_TRUE(text.contains(QRegularExpression("5 - Câmara de Sequestro( SI?)?\\s+Rua 01 Pos 01"))) << text.toStdString();
    EXPECT_FALSE(text.contains("SIF")) << text.toStdString();
    EXPECT_FALSE(text.contains("Norte")) << text.toStdString();
    EXPECT_FALSE(text.contains("ABCDE")) << text.toStdString();
    EXPECT_TRUE(text.contains("NOP")) << text.toStdString();
}

TEST_F(PdfFile, OutlineListsTheGroupsNested) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(40, 20, 10, 5));
    const QString file = path("outline.pdf");
    exportPdf(*lr.report, file);
    expectClean(file);
    const ToolResult r = runTool("qpdf", {"--json", "--json-key=outlines", file});
    const QJsonArray lines = QJsonDocument::fromJson(r.out.toUtf8()).object()["outlines"].toArray();
    QStringList top, products;
    for (const auto& l : lines) {
        top << l.toObject()["title"].toString();
        for (const auto& p : l.toObject()["kids"].toArray())
            products << p.toObject()["title"].toString();
    }
    EXPECT_EQ(top, (QStringList{"1", "2"}));
    EXPECT_EQ(products, (QStringList{"1000", "1001", "1002", "1003"}));
}

// A group's value with the line breaks and control characters of the data
// (a code pasted with its CR LF) names its bookmark as one line.
TEST_F(PdfFile, BookmarkTitlesReadAsOneLine) {
    auto r = simpleReport(rows({"CODE"}, {{txt("BR12\r\n34")}, {txt("A\tB\nC\u2028D\x01")}, {txt("Câmara 5")}}), "CODE");
    r->addGroup("CODE");
    const QString file = path("titles.pdf");
    exportPdf(*r, file);
    expectClean(file);
    const ToolResult t = runTool("qpdf", {"--json", "--json-key=outlines", file});
    QStringList titles;
    for (const auto& l : QJsonDocument::fromJson(t.out.toUtf8()).object()["outlines"].toArray())
        titles << l.toObject()["title"].toString();
    EXPECT_EQ(titles, (QStringList{"BR12 34", "A B C D ", "Câmara 5"}));
}

// The outline, the page tree and the object offsets wait on disk until the
// end, so memory stays flat however long the report: a small window of
// offsets in memory, crossed hundreds of times here, gives the same tree,
// pages and texts, and a clean file.
TEST_F(PdfFile, WhatWaitsForTheEndKeepsNoMemoryAndChangesNothing) {
    QStringList entries;  // "level title" of every outline entry the pages carry, in order
    auto write = [&](const QString& file, int offsetWindow) {
        LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(900, 300, 40, 7), std::make_shared<GeneratedHistory>(4));
        PdfWriter writer(file, QStringLiteral("Lotes"), offsetWindow);
        entries.clear();
        ReportRun run(*lr.report, [&](PagePtr page) {
            for (const OutlineEntry& e : page->outline)
                entries << QStringLiteral("%1 %2").arg(e.level).arg(e.title);
            writer.addPage(page);
        });
        run.runToEnd();
        writer.finish();
        return writer.pageCount();
    };
    auto outline = [](const QString& file) {
        const ToolResult r = runTool("qpdf", {"--json", "--json-key=outlines", file});
        return QJsonDocument::fromJson(r.out.toUtf8()).object()["outlines"].toArray();
    };
    const QString small = path("small-window.pdf"), large = path("large-window.pdf");
    const int pages = write(small, 7);
    EXPECT_EQ(write(large, PdfWriter::kOffsetWindow), pages);
    EXPECT_GT(pages, 20);
    expectClean(small);
    EXPECT_EQ(pdfPageCount(small), pages);
    EXPECT_EQ(pdfText(small, true), pdfText(large, true));
    const QJsonArray tree = outline(small);
    EXPECT_EQ(tree, outline(large));
    // The tree, read depth first, is the entries in order, each at its level.
    QStringList read;
    std::function<void(const QJsonArray&, int)> walk = [&](const QJsonArray& nodes, int depth) {
        for (const auto& n : nodes) {
            read << QStringLiteral("%1 %2").arg(depth).arg(n.toObject()["title"].toString());
            walk(n.toObject()["kids"].toArray(), depth + 1);
        }
    };
    walk(tree, 0);
    EXPECT_GT(entries.size(), 100);
    EXPECT_EQ(read, entries);
}

TEST_F(PdfFile, LayoutTextKeepsTheOrderOfBandsAndColumns) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(3), std::make_shared<GeneratedHistory>(0));
    const QString file = path("layout.pdf");
    exportPdf(*lr.report, file);
    const QString text = pdfText(file, true);
    // Each expected piece must come after the previous one.
    const QStringList order = {"Produção Bloqueada", "Data Produção", "Motivo", "Linha Produção:", "Linha de Desossa 1",
                               "Produto:", "Rastreabilidade:", "RST-0000000", "900000000", "0,500", "Câmara Fria 0",
                               "900000001", "1,500", "900000002", "2,500", "Total Produto", "4,500",
                               "Total Linha Produção", "Total", "3", "4,500", "TELVORA Software", "Pag.:", "1"};
    qsizetype at = 0;
    for (const QString& piece : order) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << piece.toStdString() << "\n" << text.toStdString();
        at = found + piece.size();
    }
    // Columns of one row stay on one line.
    EXPECT_TRUE(text.contains(QRegularExpression("31/03/2024\\s+01/04/2024\\s+900000000\\s+0,500\\s+4507\\s+Câmara Fria 0")));
}

TEST_F(PdfFile, TextsKnownFromEarlierRunsWriteTheSameStream) {
    // The writer keeps the glyph strings of texts it met before; a stream
    // written with them must be the one written without: the same
    // characters in another face, texts made anew each time (whose
    // characters may land where freed ones were), bytes that need escaping.
    FontLibrary& lib = FontLibrary::instance();
    const int regular = lib.faceIndex("Arial", false, false), bold = lib.faceIndex("Arial", true, false);
    const QString caption = QStringLiteral("Código Rastreabilidade: EFy*()\\");
    const QString shared = caption + QString();  // an allocated copy, shared by the runs below
    PdfContentHooks plain;
    plain.font = [](const TextRun& run, const GlyphList&) { return 100 + run.font; };
    PdfContentHooks cached = plain;
    PdfTextCache cache;
    cached.texts = &cache;
    for (int page = 0; page < 40; ++page) {
        DisplayGroup g;
        for (int i = 0; i < 30; ++i) {
            TextRun t;
            t.font = i % 3 == 0 ? bold : regular;
            t.x = i;
            t.baseline = 10 + i;
            t.text = i % 2 ? shared : QString::number(page * 1000 + i) + QStringLiteral(" kg E(F)");
            g.texts.push_back(t);
        }
        std::string a, b;
        PdfResourceUse ua, ub;
        appendContent(a, g, 842, plain, ua);
        appendContent(b, g, 842, cached, ub);
        ASSERT_EQ(a, b) << "page " << page;
        EXPECT_EQ(ua.fonts, ub.fonts);
    }
}

TEST_F(PdfFile, EmptyReportIsStillAValidDocument) {
    auto r = simpleReport(rows({"T"}, {}), "T");
    const QString file = path("empty.pdf");
    EXPECT_EQ(exportPdf(*r, file), 1);
    expectClean(file);
    EXPECT_TRUE(pdfText(file).contains("HEADER"));
}

TEST_F(PdfFile, FailureLeavesNoPartialFile) {
    auto r = simpleReport(rows({"T"}, {{txt("a")}, {txt("b")}}), "T");
    r->detail.beforePrint = [] { throw std::runtime_error("handler failed"); };
    const QString file = path("broken.pdf");
    EXPECT_THROW(exportPdf(*r, file), std::runtime_error);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_THROW(exportPdf(*r, "/nonexistent-dir/x.pdf"), std::runtime_error);
}

}  // namespace
