// est30 report --pdf on a demo plant, whose cold rooms, addresses, sectors
// and reasons are longer than their columns, read back as word boxes
// (pdftotext -bbox): no word of a lot row, of a history row or of the column
// headings reaches into a second column's box, and the print-time heading
// "Data Desbloqueio" reads whole. Page 1 carries the logo of the session's
// company, as the window's report does (pdfimages -list).
#include "PdfTools.h"
#include "reporting/Units.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using est30::reporting::mmToPt;
using est30::reporting::testing::pdfWords;
using est30::reporting::testing::runTool;
using est30::reporting::testing::Word;

constexpr double kMargin = 6.35;

struct Box {
    double left, width;  // millimetres from the printable area's left edge
};

// The lot row's fields and memos, and the headings above them.
const Box kLotColumns[] = {{0.3, 16.4},   {17.5, 19.1},  {37.3, 22.8},  {60.9, 13.8}, {75.4, 5.3},
                           {81.5, 30.7},  {113.0, 23.5}, {137.1, 11.4}, {149.5, 10.8}, {161.1, 15.1},
                           {177.0, 9.3},  {187.1, 18.8}, {206.4, 32.5}, {239.7, 44.2}};
const Box kHeadings[] = {{0.3, 16.4},   {17.5, 19.1},  {37.3, 22.8},  {60.9, 13.8}, {75.4, 5.3},
                         {81.5, 30.7},  {113.0, 23.5}, {137.6, 10.8}, {149.5, 10.8}, {161.1, 15.1},
                         {177.0, 9.3},  {187.1, 18.8}, {206.4, 10.8}, {239.7, 15.9}};
// The history row's fields and memos.
const Box kHistoryColumns[] = {{6.1, 20.4}, {27.3, 17.2}, {45.5, 19.3}, {65.9, 70.9}, {140.0, 109.5}};

// How many of the boxes the word's extent enters (a hair's overlap aside).
int boxesEntered(const Word& w, const Box* boxes, size_t n)
{
    int entered = 0;
    for (size_t i = 0; i < n; ++i) {
        const double l = mmToPt(kMargin + boxes[i].left), r = mmToPt(kMargin + boxes[i].left + boxes[i].width);
        entered += w.xMax > l + 0.2 && w.xMin < r - 0.2;
    }
    return entered;
}

// The words of each printed line, by page and by the line's top.
using Lines = std::map<std::pair<int, int>, QList<Word>>;

Lines linesOf(const QList<Word>& words)
{
    Lines lines;
    for (const Word& w : words) {
        // Words of one line share their top within a point and a half; a
        // condensed word sits a little lower.
        int key = int(std::lround(w.yMin));
        for (int k : {key - 1, key + 1})
            if (lines.count({w.page, k}))
                key = k;
        lines[{w.page, key}].push_back(w);
    }
    return lines;
}

bool startsAt(const QList<Word>& line, double xMm, const QRegularExpression& re)
{
    for (const Word& w : line)
        if (std::abs(w.xMin - mmToPt(kMargin + xMm)) < 1.0 && re.match(w.text).hasMatch())
            return true;
    return false;
}

QString lineText(const QList<Word>& line)
{
    QStringList t;
    for (const Word& w : line)
        t << w.text;
    return t.join(QLatin1Char(' '));
}

class DemoPlantPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        plant = dir->filePath(QStringLiteral("plant.db"));
        QProcess p;
        p.start(est30(), {QStringLiteral("demo-db"), plant, QStringLiteral("--lots"), QStringLiteral("3000"),
                          QStringLiteral("--seed"), QStringLiteral("7")});
        p.waitForFinished(300000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString est30() { return QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"); }

    // The PDF of the report for `args`, as the demo plant's user runs it.
    QString report(const QStringList& args)
    {
        const QString pdf = out.filePath(QStringLiteral("report.pdf"));
        QFile::remove(pdf);
        QProcess p;
        p.start(est30(), QStringList{QStringLiteral("report"), QStringLiteral("--db"), plant, QStringLiteral("--user"),
                                     QStringLiteral("KRELO"), QStringLiteral("--locale"), QStringLiteral("pt_BR"),
                                     QStringLiteral("--pdf"), pdf} +
                             args);
        p.waitForFinished(300000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return pdf;
    }

    static QTemporaryDir* dir;
    static QString plant;
    QTemporaryDir out;
};

QTemporaryDir* DemoPlantPdf::dir = nullptr;
QString DemoPlantPdf::plant;

struct ColumnsCase {
    const char* name;
    QStringList args;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class Columns : public DemoPlantPdf, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(Columns, NoWordReachesIntoASecondColumn)
{
    const QList<Word> words = pdfWords(report(GetParam().args));
    ASSERT_FALSE(words.isEmpty());
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    int lotRows = 0, historyRows = 0, headings = 0;
    for (const auto& [where, line] : linesOf(words)) {
        const Box* boxes = nullptr;
        size_t n = 0;
        if (startsAt(line, 0.3, date)) {
            boxes = kLotColumns, n = std::size(kLotColumns);
            ++lotRows;
        } else if (startsAt(line, 6.1, date)) {
            boxes = kHistoryColumns, n = std::size(kHistoryColumns);
            ++historyRows;
        } else if (lineText(line).contains(QStringLiteral("Etiqueta"))) {
            boxes = kHeadings, n = std::size(kHeadings);
            ++headings;
        } else {
            continue;
        }
        for (const Word& w : line)
            EXPECT_LE(boxesEntered(w, boxes, n), 1)
                << "page " << where.first << ": '" << w.text.toStdString() << "' in " << lineText(line).toStdString();
    }
    EXPECT_GT(lotRows, 20);
    EXPECT_GT(headings, 0);
    if (GetParam().args.contains(QStringLiteral("--historico")))
        EXPECT_GT(historyRows, 20);
}

// The unblocked lots of the plant's first weeks: a few hundred, enough for
// every cold room, sector and reason.
#define FIRST_WEEKS "--data-producao-ini", "01/01/2025", "--data-producao-fim", "05/02/2025"

INSTANTIATE_TEST_SUITE_P(
    Reports, Columns,
    ::testing::Values(ColumnsCase{"Blocked", {}}, ColumnsCase{"BlockedWithHistory", {"--historico"}},
                      ColumnsCase{"Unblocked", {"--tipo", "desbloqueados", FIRST_WEEKS}},
                      ColumnsCase{"UnblockedWithHistory", {"--tipo", "desbloqueados", "--historico", FIRST_WEEKS}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoPlantPdf, TheUnblockDateHeadingReadsWholeInItsColumn)
{
    const QList<Word> words = pdfWords(report({"--tipo", "desbloqueados", FIRST_WEEKS}));
    int found = 0;
    for (const auto& [where, line] : linesOf(words)) {
        if (where.first != 1 || !lineText(line).contains(QStringLiteral("Etiqueta")))
            continue;
        EXPECT_TRUE(lineText(line).contains(QStringLiteral("Destino Data Desbloqueio Setor"))) << lineText(line).toStdString();
        for (const Word& w : line)
            if (w.text == QLatin1String("Data") || w.text == QLatin1String("Desbloqueio"))
                if (w.xMin > mmToPt(kMargin + 180)) {
                    EXPECT_GE(w.xMin, mmToPt(kMargin + 187.1) - 0.2);
                    EXPECT_LE(w.xMax, mmToPt(kMargin + 206.4));
                    ++found;
                }
    }
    EXPECT_EQ(found, 2);
}

TEST_F(DemoPlantPdf, ALongColdRoomIsCutBeforeTheAddress)
{
    // "  5 - Câmara de Sequestro SIF" is wider than the column and its gap:
    // the page and its text show "5 - Câmara de Sequestro", then the address.
    const QString pdf = report({});
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("5 - Câmara de Sequestro +Rua \\d\\d Pos")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SIFRua")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Sequestro SIF"))));
}

struct LogoCase {
    const char* name;
    QStringList args;
    int images;
};

void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }

class Logo : public DemoPlantPdf, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(Logo, PageOneCarriesTheSessionCompanysLogo)
{
    const QString pdf = report(GetParam().args);
    const QString list =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"), pdf})
            .out;
    int images = 0;
    for (const QString& line : list.split(QLatin1Char('\n')))
        images += line.contains(QRegularExpression(QStringLiteral("^\\s*1\\s+\\d+\\s+image\\s")));
    EXPECT_EQ(images, GetParam().images) << list.toStdString();
}

TEST_F(DemoPlantPdf, TheLogoIsTheCompanysOwn)
{
    // Companies 1 and 2 have logos of their own: the page shows the one of
    // the session's company.
    auto logoOf = [&](const QStringList& args, const QString& name) {
        const QString pdf = report(args);
        const QString prefix = out.filePath(name);
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
        return QImage(prefix + QStringLiteral("-000.png"));
    };
    const QImage first = logoOf({}, QStringLiteral("default"));
    const QImage second = logoOf({"--empresa", "2"}, QStringLiteral("second"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
}

// The demo's companies 1 to 3 have logos, company 4 none; without a company
// criterion the session has the default company, 1.
INSTANTIATE_TEST_SUITE_P(Companies, Logo,
                         ::testing::Values(LogoCase{"DefaultCompany", {}, 1}, LogoCase{"CompanyCriterion", {"--empresa", "2"}, 1},
                                           LogoCase{"CompanyWithoutALogo", {"--empresa", "4"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
