/*
 * Tests the report engine end to end. Each test builds a ReportDefinition over in-memory rows with
 * the fixtures (rows, txt, num, simpleReport), produces its pages and checks the placed texts by
 * page and baseline. They cover group breaks and running totals, keeping bands whole across pages
 * and keeping headers with their rows, stretching memos, child reports with a repeated title,
 * beforePrint handlers that change items per row, outline entries, stepping a ReportRun lazily,
 * and right alignment. Several tests loop over sizes so a page break lands at each position, and
 * stop at the first failing iteration.
 */
#include "LotReport.h"
#include "ReportFixtures.h"

#include "reporting/FontLibrary.h"
#include "reporting/ReportRun.h"
#include "reporting/Units.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace est30::reporting;
using namespace est30::reporting::testing;

namespace {

// A report with groups on LINE and PRODUCT, each footer counting rows and
// summing KG, and a summary with the grand totals.
std::shared_ptr<ReportDefinition> groupedReport(std::shared_ptr<Pipeline> p) {
    // LINE becomes group 0 (outer) and PRODUCT group 1 (inner). Each footer holds a count of BOX
    // and a KG total, and resetGroup = g restarts both when their own group breaks. The KG items
    // leave calc at its default, which the expected totals show to be a sum. The summary's total
    // sets no reset group and gives the grand total.
    auto r = simpleReport(std::move(p), "BOX");
    const char* fields[] = {"LINE", "PRODUCT"};
    for (int g = 0; g < 2; ++g) {
        Group& grp = r->addGroup(fields[g]);
        grp.header.height = 5;
        grp.header.label(g == 0 ? "Line:" : "Product:", 0, 0, 20, 4);
        grp.header.field(fields[g], 20, 0, 30, 4);
        grp.footer.height = 5;
        grp.footer.label(g == 0 ? "Total line" : "Total product", 0, 0, 30, 4);
        ReportItem& count = grp.footer.add(ItemKind::Calc, {}, 30, 0, 20, 4);
        count.calc = CalcKind::Count;
        count.field = "BOX";
        count.resetGroup = g;
        count.displayFormat = "#,0;-#,0";
        ReportItem& sum = grp.footer.add(ItemKind::Calc, {}, 50, 0, 30, 4);
        sum.field = "KG";
        sum.resetGroup = g;
        sum.displayFormat = "#,0.000;-#,0.000";
    }
    r->summary.height = 5;
    r->summary.label("Total", 0, 0, 30, 4);
    ReportItem& sum = r->summary.add(ItemKind::Calc, {}, 50, 0, 30, 4);
    sum.field = "KG";
    sum.displayFormat = "#,0.000;-#,0.000";
    return r;
}

// Texts between the page header and the page footer.
QStringList bodyTexts(const std::vector<PagePtr>& pages, const ReportDefinition& r) {
    // Texts whose baseline lies at or below footerTop belong to the page footer, such as the page
    // number. They are dropped with the page header's "HEADER" caption, leaving only the body.
    const double footerTop = r.page.heightMm - r.page.marginBottom - r.pageFooter.height;
    QStringList out;
    for (const auto& t : allTexts(pages))
        if (t.text != "HEADER" && t.baseline < footerTop)
            out << t.text;
    return out;
}

// Traced: L1/P1 holds b1 and b2 with 1000.5 + 2 = 1002.5. P2 under L1 holds b3 with 3. Line L1
// totals 3 rows and 1005.5. L2 brings 4, for a grand total of 1009.5.
TEST(GroupBreaks, FootersCloseInnerGroupsFirstAndTotalsRestart) {
    auto p = rows({"LINE", "PRODUCT", "BOX", "KG"},
                  {{txt("L1"), txt("P1"), txt("b1"), num(1000.5)},
                   {txt("L1"), txt("P1"), txt("b2"), num(2)},
                   {txt("L1"), txt("P2"), txt("b3"), num(3)},
                   {txt("L2"), txt("P2"), txt("b4"), num(4)}});
    auto r = groupedReport(p);
    const QStringList expected = {
        "Line:", "L1", "Product:", "P1", "b1", "b2", "Total product", "2", "1.002,500",
        "Product:", "P2", "b3", "Total product", "1", "3,000",
        "Total line", "3", "1.005,500",
        // Same product under a new line: both groups break; one-row groups keep their footers.
        "Line:", "L2", "Product:", "P2", "b4", "Total product", "1", "4,000", "Total line", "1", "4,000",
        "Total", "1.009,500"};
    EXPECT_EQ(bodyTexts(produce(*r), *r), expected);
}

// A second produce of the same definition must start its counts and sums from zero again rather
// than carry on from the first run.
TEST(GroupBreaks, ProducingTwiceGivesTheSameTotals) {
    auto p = rows({"LINE", "PRODUCT", "BOX", "KG"}, {{txt("L1"), txt("P1"), txt("b1"), num(5)}});
    auto r = groupedReport(p);
    const QStringList first = bodyTexts(produce(*r), *r);
    EXPECT_EQ(bodyTexts(produce(*r), *r), first);
    EXPECT_TRUE(first.contains("5,000"));
}

TEST(GroupBreaks, SumsAreRightToTheLastShownDecimal) {
    // Added one by one in binary, a sum drifts: thousands of equal weights
    // gain a gram, and small weights beside a huge one are lost or doubled.
    struct Case {
        const char* name;
        std::vector<double> kg;
        const char* total;
    };
    // 6000 × 765432.109 is exactly 4592592654 in decimal. In the second case, 1e13, then ten times
    // 0.001, then -1e13 must total exactly 0.010.
    std::vector<Case> cases = {{"EqualWeights", std::vector<double>(6000, 765432.109), "4.592.592.654,000"},
                               {"SmallBesideHuge", {1e13}, "0,010"}};
    for (int i = 0; i < 10; ++i)
        cases[1].kg.push_back(0.001);
    cases[1].kg.push_back(-1e13);
    for (const Case& c : cases) {
        std::vector<std::vector<est30::db::Value>> data;
        for (double kg : c.kg)
            data.push_back({txt("L1"), txt("P1"), txt("b"), num(kg)});
        auto r = groupedReport(rows({"LINE", "PRODUCT", "BOX", "KG"}, data));
        // With the detail hidden, only group headers, footers and the summary print. The total
        // then shows in the product footer, the line footer and the summary: three times.
        r->detail.visible = false;
        const QStringList texts = bodyTexts(produce(*r), *r);
        ASSERT_GE(texts.size(), 2) << c.name;
        EXPECT_EQ(texts.mid(texts.size() - 2).join(' ').toStdString(), std::string("Total ") + c.total) << c.name;
        EXPECT_TRUE(texts.contains(c.total)) << c.name << ": the group footers too";
        EXPECT_EQ(texts.count(c.total), 3) << c.name;
    }
}

// With no rows, neither group header nor footer prints. The page still carries the page header and
// a summary total of zero.
TEST(GroupBreaks, NoRowsStillGivesOnePageWithHeaderAndSummary) {
    auto r = groupedReport(rows({"LINE", "PRODUCT", "BOX", "KG"}, {}));
    const auto pages = produce(*r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(bodyTexts(pages, *r), (QStringList{"Total", "0,000"}));
    EXPECT_TRUE(textsOf(pages).contains("HEADER"));
}

TEST(Pagination, BandThatDoesNotFitMovesToTheNextPageWithHeaderAndFooter) {
    // Body: 297.1 - 2 * 6.35 - 10 (header) - 5 (footer) = 269.4 mm: 53 rows of 5 mm.
    std::vector<std::vector<est30::db::Value>> data;
    // At 53 rows per page, 120 rows fill 53, 53 and 14, so three pages.
    for (int i = 1; i <= 120; ++i)
        data.push_back({txt(QString("row %1").arg(i))});
    auto r = simpleReport(rows({"NAME"}, data), "NAME");
    const auto pages = produce(*r);
    ASSERT_EQ(pages.size(), 3u);
    const double bodyBottom = r->page.heightMm - r->page.marginBottom - r->pageFooter.height;
    for (const auto& t : allTexts(pages)) {
        if (t.text == "row 53") {
            EXPECT_EQ(t.page, 1);
        }
        if (t.text == "row 54") {
            EXPECT_EQ(t.page, 2);
        }
        if (t.text.startsWith("row")) {
            EXPECT_LT(t.baseline, bodyBottom);
        }
    }
    for (const PagePtr& page : pages) {
        const QStringList texts = page->texts();
        EXPECT_EQ(texts.count("HEADER"), 1) << "page " << page->number;
        // The page footer prints each page's own number.
        EXPECT_TRUE(texts.contains(QString::number(page->number))) << "page number on page " << page->number;
    }
    // The fixed header is one shared part, not a copy per page.
    EXPECT_EQ(pages[0]->shared.front(), pages[2]->shared.front());
}

TEST(Pagination, AGroupHeaderTallerThanAPageIsPrintedOnceAndTheRowsAfterItWhole) {
    // A line's header with a note of 60 to 140 lines (250 to 580 mm) starts
    // below a first line's row and runs over the next pages; whichever way
    // its end falls, the row after it may need a page of its own.
    for (int lines = 60; lines <= 140; ++lines) {
        // Each note length moves the header's end to a different point on a page; SCOPED_TRACE
        // names the failing length.
        SCOPED_TRACE(lines);
        QStringList note;
        for (int i = 1; i <= lines; ++i)
            note << QString("note %1").arg(i);
        std::vector<std::vector<est30::db::Value>> data = {{txt("L0"), txt("short"), txt("row 0")}};
        for (int i = 1; i <= 3; ++i)
            data.push_back({txt("L1"), txt(note.join('\n')), txt(QString("row %1").arg(i))});
        auto r = simpleReport(rows({"LINE", "NOTE", "NAME"}, data), "NAME");
        Group& line = r->addGroup("LINE");
        line.header.height = 5;
        ReportItem& memo = line.header.add(ItemKind::Memo, "note", 0, 0, 60, 4);
        memo.field = "NOTE";
        memo.stretch = true;
        const auto pages = produce(*r);
        const double bodyBottom = r->page.heightMm - r->page.marginBottom - r->pageFooter.height;
        QStringList body;
        for (const auto& t : allTexts(pages)) {
            // Only the body's texts are collected. Their order must be the first row, the whole
            // note in order, then the three rows, with none at or below the footer.
            if (t.text.startsWith("note") || t.text.startsWith("row") || t.text == "short") {
                body << t.text;
                EXPECT_LT(t.baseline, bodyBottom) << t.text.toStdString();
            }
        }
        EXPECT_EQ(body.join(' ').toStdString(),
                  (QStringList({"short", "row 0"}) + note + QStringList({"row 1", "row 2", "row 3"})).join(' ').toStdString());
        for (const PagePtr& page : pages)
            for (const TextRun& t : page->content.texts)
                EXPECT_FALSE(t.text.isEmpty()) << "an empty text on page " << page->number;
        // The first failing length ends the loop so the output does not repeat the same fault 80
        // times.
        if (HasFailure())
            break;
    }
}

TEST(Pagination, ARowThatFitsAPageButNotWithItsGroupHeadersStaysWithThem) {
    // Rows of 5 mm fill part of a page; then a line's two headers and a row
    // whose note is about a page long: with its headers it is taller than a
    // page. Whatever the height, the note goes on below its headers (moved
    // or not), no page holds headers alone and nothing passes the footer.
    for (int before : {0, 20, 50}) {
        for (int lines = 60; lines <= 67; ++lines) {
            // before moves the start of the L1 headers down the page; lines sets how far the note
            // runs past a page.
            SCOPED_TRACE(::testing::Message() << before << " rows before, " << lines << " lines");
            QStringList note;
            for (int i = 1; i <= lines; ++i)
                note << QString("note %1").arg(i);
            std::vector<std::vector<est30::db::Value>> data;
            for (int i = 0; i < before; ++i)
                data.push_back({txt("L0"), txt("P0"), txt(QString("row %1").arg(i)), txt("")});
            data.push_back({txt("L1"), txt("P1"), txt("long"), txt(note.join('\n'))});
            data.push_back({txt("L1"), txt("P1"), txt("after"), txt("")});
            auto r = simpleReport(rows({"LINE", "PRODUCT", "NAME", "NOTE"}, data), "NAME");
            for (const char* field : {"LINE", "PRODUCT"}) {
                Group& g = r->addGroup(field);
                g.header.height = 6;
                g.header.field(field, 0, 0, 30, 5);
            }
            r->detail.dynamicHeight = true;
            ReportItem& memo = r->detail.add(ItemKind::Memo, "note", 100, 0, 60, 4);
            memo.field = "NOTE";
            memo.stretch = true;
            const auto pages = produce(*r);
            const double bodyBottom = r->page.heightMm - r->page.marginBottom - r->pageFooter.height;
            QStringList body;
            for (const auto& t : allTexts(pages)) {
                // Skips the page header, the "Pag." label and the page number, leaving the body.
                if (t.text == "HEADER" || t.text == "Pag." || t.text == QString::number(t.page))
                    continue;
                body << t.text;
                EXPECT_LT(t.baseline, bodyBottom) << t.text.toStdString() << " on page " << t.page;
            }
            QStringList expected;
            for (int i = 0; i < before; ++i)
                expected << (i == 0 ? QStringList{"L0", "P0"} : QStringList{}) << QString("row %1").arg(i);
            expected << "L1" << "P1" << "long" << note << "after";
            EXPECT_EQ(body.join(' ').toStdString(), expected.join(' ').toStdString());
            for (const PagePtr& page : pages) {
                const QStringList texts = page->texts();
                // A page holding the P1 header must also hold the row "long", so no page ends with
                // the headers alone.
                if (texts.contains("P1")) {
                    EXPECT_TRUE(texts.contains("long")) << "page " << page->number << " ends with the headers";
                }
            }
            if (HasFailure())
                return;
        }
    }
}

TEST(Pagination, AGroupFooterNeverOpensAPageWithoutTheGroupsLastRow) {
    // One group of 40 to 60 rows of 5 mm and its footer: wherever the page's
    // foot falls, the footer's total stands on the page of the group's last
    // row (which goes along when the footer would open a page), and the
    // count is the group's.
    for (int n = 40; n <= 60; ++n) {
        // Each row count puts the page's foot at a different point relative to the group's last
        // row and its footer.
        SCOPED_TRACE(::testing::Message() << n << " rows");
        std::vector<std::vector<est30::db::Value>> data;
        for (int i = 0; i < n; ++i)
            data.push_back({txt("G"), txt(QString("row %1").arg(i))});
        auto r = simpleReport(rows({"GROUP", "NAME"}, data), "NAME");
        Group& g = r->addGroup("GROUP");
        g.header.height = 5;
        g.header.field("GROUP", 0, 0, 30, 5);
        g.footer.height = 6;
        g.footer.label("SUM", 0, 1, 20, 4);
        ReportItem& count = g.footer.add(ItemKind::Calc, {}, 30, 1, 20, 4);
        count.calc = CalcKind::Count;
        count.field = "NAME";
        count.displayFormat = "#,0;-#,0";
        // emplace keeps the first text of each value. Counts of 40 or more never equal a page
        // number here, so the count text is not hidden by the page-number filter.
        std::map<QString, PlacedText> at;
        QStringList body;
        for (const auto& t : allTexts(produce(*r))) {
            at.emplace(t.text, t);
            if (t.text != "HEADER" && t.text != "Pag." && t.text != QString::number(t.page))
                body << t.text;
        }
        ASSERT_TRUE(at.count("SUM") && at.count(QString("row %1").arg(n - 1)));
        // The footer's label, its count and the group's last row must all stand on one page.
        EXPECT_EQ(at.at("SUM").page, at.at(QString("row %1").arg(n - 1)).page);
        ASSERT_TRUE(at.count(QString::number(n)));
        EXPECT_EQ(at.at(QString::number(n)).page, at.at("SUM").page);
        QStringList expected{"G"};
        for (int i = 0; i < n; ++i)
            expected << QString("row %1").arg(i);
        expected << "SUM" << QString::number(n);
        EXPECT_EQ(body.join(' ').toStdString(), expected.join(' ').toStdString());
        if (HasFailure())
            return;
    }
}

TEST(Pagination, AChildsEmptySummaryAtAPageFootOpensNoPage) {
    // Lots in groups of one, each with a one-row child report whose summary
    // is 4 mm of space, after 0 to 12 rows of 5 mm: where that space meets
    // the page's foot it ends there, and the lot's footer that follows takes
    // its lot along to the next page instead of heading a page of its own.
    for (int before = 0; before <= 12; ++before) {
        // Each count of leading rows shifts where the child's empty summary meets the page's foot.
        SCOPED_TRACE(::testing::Message() << before << " rows before");
        std::vector<std::vector<est30::db::Value>> data;
        for (int i = 0; i < before; ++i)
            data.push_back({txt("F"), txt(QString("row %1").arg(i)), txt("sum F")});
        for (int i = 0; i < 20; ++i)
            data.push_back({txt(QString("G%1").arg(i)), txt(QString("lot %1").arg(i)), txt(QString("sum %1").arg(i))});
        auto r = simpleReport(rows({"GROUP", "NAME", "TAG"}, data), "NAME");
        r->detail.dynamicHeight = true;
        Group& g = r->addGroup("GROUP");
        g.footer.height = 6;
        g.footer.field("TAG", 0, 1, 30, 4);
        auto child = std::make_shared<ReportDefinition>();
        child->pipeline = rows({"OP"}, {{txt("h")}});
        child->title.height = 4;
        child->title.label("HEAD", 10, 0, 40, 4);
        child->detail.height = 5;
        child->detail.field("OP", 10, 0, 40, 5);
        child->summary.height = 4;
        // The child report sits at 5 mm in the detail with a nominal height of 1 mm. The detail's
        // dynamic height lets the band grow with it.
        ReportItem& sub = r->detail.add(ItemKind::SubReport, "sub", 0, 5, 150, 1);
        sub.subReport = child;
        // Only rows named "lot …" show the child, so the leading "row" rows print without one.
        r->detail.beforePrint = [&] { sub.visible = r->value("NAME").asText().startsWith("lot"); };
        std::map<QString, int> pageOf;
        for (const auto& t : allTexts(produce(*r)))
            pageOf.emplace(t.text, t.page);
        for (int i = 0; i < 20; ++i) {
            const QString lot = QString("lot %1").arg(i), sum = QString("sum %1").arg(i);
            ASSERT_TRUE(pageOf.count(lot) && pageOf.count(sum));
            // Each lot's footer text must be on the lot's page, never heading a page of its own.
            EXPECT_EQ(pageOf.at(sum), pageOf.at(lot)) << sum.toStdString();
        }
        if (HasFailure())
            return;
    }
}

TEST(Memos, GrowingMemoPushesTheNextRowDown) {
    // 120 x's cannot fit a 30 mm box, so the memo breaks into several lines.
    auto p = rows({"NAME", "NOTE"}, {{txt("first"), txt(QString(120, 'x'))}, {txt("second"), txt("short")}});
    auto r = simpleReport(p, "NAME");
    r->detail.dynamicHeight = true;
    ReportItem& memo = r->detail.add(ItemKind::Memo, "memo", 100, 0, 30, 4);
    memo.field = "NOTE";
    memo.stretch = true;
    const auto texts = allTexts(produce(*r));
    double firstTop = 0, secondTop = 0, lastMemoLine = 0;
    int memoLines = 0;
    for (const auto& t : texts) {
        if (t.text == "first") firstTop = t.baseline;
        if (t.text == "second") secondTop = t.baseline;
        if (t.text.startsWith("x")) {
            ++memoLines;
            lastMemoLine = t.baseline;
        }
    }
    EXPECT_GT(memoLines, 3);
    EXPECT_GT(secondTop, lastMemoLine);
    const double lineHeight = FontLibrary::instance().face(0).lineHeightMm(10);
    // The second row starts exactly the memo's lines below the first, at the 10 pt line height of
    // face 0. The band grew by the memo and by nothing else.
    EXPECT_NEAR(secondTop - firstTop, memoLines * lineHeight, 0.01);
}

TEST(Memos, ARepeatedTextBreaksForTheWidthSizeAndFontOfItsOwnRow) {
    // Two notes in turn; a handler changes what their lines depend on.
    struct Row {
        double widthMm, sizePt;
        bool bold;
        WrapMode wrap;
    };
    const std::vector<Row> table = {
        {30, 10, false, WrapMode::Words}, {30, 10, false, WrapMode::Words}, {30, 10, false, WrapMode::Words},
        {30, 10, false, WrapMode::Words}, {30, 10, false, WrapMode::Words}, {60, 10, false, WrapMode::Words},
        {60, 7, false, WrapMode::Words},  {60, 7, true, WrapMode::Words},   {60, 7, true, WrapMode::AnyCharacter},
    };
    const QString notes[] = {"alpha beta gamma delta epsilon zeta eta theta iota kappa",
                             "lambda mu nu xi omicron pi rho sigma tau upsilon phi chi"};
    // Rows 4 and 5 carry the same note at different widths, and rows 6 and 7 the same note with
    // and without bold. A row whose lines came from another row's settings would therefore differ
    // from the expected list.
    auto noteOf = [&](size_t row) { return notes[row / 2 % 2]; };  // a a b b a a
    std::vector<std::vector<est30::db::Value>> data;
    for (size_t i = 0; i < table.size(); ++i)
        data.push_back({txt(QString("r%1").arg(i)), txt(noteOf(i))});
    auto r = simpleReport(rows({"NAME", "NOTE"}, data), "NAME");
    r->detail.dynamicHeight = true;
    ReportItem& memo = r->detail.add(ItemKind::Memo, "memo", 100, 0, 30, 4);
    memo.field = "NOTE";
    memo.stretch = true;
    size_t row = 0;
    // The handler runs once per row, in order, so row indexes table in step with the data.
    r->detail.beforePrint = [&] {
        const Row& t = table[row++];
        memo.width = t.widthMm;
        memo.font.sizePt = t.sizePt;
        memo.font.bold = t.bold;
        memo.wrap = t.wrap;
    };
    // Each row's lines as the breaking gives them for that row alone.
    QStringList expected;
    for (size_t i = 0; i < table.size(); ++i) {
        expected << QString("r%1").arg(i);
        // The same font the handler set on that row, used to break the note independently.
        const FontSpec f{"Arial", table[i].sizePt, table[i].bold, false};
        const FontFace& face = FontLibrary::instance().face(FontLibrary::instance().faceIndex(f));
        expected << wrapText(noteOf(i), face, table[i].sizePt, table[i].widthMm, table[i].wrap);
    }
    EXPECT_EQ(bodyTexts(produce(*r), *r), expected);
}

struct FixedMemoCase {
    const char* name;
    double heightMm;
    int expectedLines;
};

class FixedMemo : public ::testing::TestWithParam<FixedMemoCase> {};

TEST_P(FixedMemo, PrintsOnlyTheLinesThatFit) {
    auto p = rows({"NAME", "NOTE"}, {{txt("row"), txt(QString(200, 'y'))}});
    auto r = simpleReport(p, "NAME");
    ReportItem& memo = r->detail.add(ItemKind::Memo, "memo", 100, 0, 30, 4);
    memo.field = "NOTE";
    memo.font.sizePt = 7;
    // The memo does not stretch; its height is set at print time, so only the whole lines that fit
    // its box print.
    r->detail.beforePrint = [&] { memo.height = GetParam().heightMm; };
    int lines = 0;
    for (const auto& t : allTexts(produce(*r)))
        lines += t.text.startsWith("y");
    EXPECT_EQ(lines, GetParam().expectedLines);
}

// One line of a 7 pt memo is 0.125 inch at design time.
INSTANTIATE_TEST_SUITE_P(Heights, FixedMemo,
                         ::testing::Values(FixedMemoCase{"ZeroPrintsNothing", 0, 0},
                                           FixedMemoCase{"OneLine", inchToMm(0.125), 1},
                                           FixedMemoCase{"TwoLines", inchToMm(0.25), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lots and history come from the fixtures' generators, with history for three of the thirty lots.
TEST(SubReport, ShownOnlyForLotsWithHistoryBelowTheTallerMemo) {
    auto lots = std::make_shared<GeneratedLots>(30);
    auto history = std::make_shared<GeneratedHistory>(10);
    LotReport lr = makeLotReport(lots, history);
    const auto texts = allTexts(produce(*lr.report));
    int headings = 0, historyRows = 0;
    double lot10 = -1, heading = -1, lot11 = -1;
    for (const auto& t : texts) {
        if (t.text == "Data Operação") {
            ++headings;
            if (heading < 0) heading = t.baseline;
        }
        historyRows += t.text == "Desbloqueio" || t.text == "Bloqueio";
        if (t.text == "900000009") lot10 = t.baseline;
        if (t.text == "900000010") lot11 = t.baseline;
    }
    // Lots 10, 20 and 30 have three history rows each; the others none.
    EXPECT_EQ(headings, 3);
    // Three history rows for each of three lots gives nine.
    EXPECT_EQ(historyRows, 9);
    ASSERT_GT(lot10, 0);
    // The child's heading must come after the tenth lot's text and before the next lot's, so the
    // child prints below that lot and above the one after it.
    EXPECT_GT(heading, lot10);
    EXPECT_GT(lot11, heading);
}

TEST(SubReport, HiddenSubReportLeavesNoTrace) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(30), std::make_shared<GeneratedHistory>(0));
    // With no history rows at all, the child's heading never prints.
    EXPECT_FALSE(textsOf(produce(*lr.report)).contains("Data Operação"));
}

TEST(SubReport, RowsThatRunOnToAnotherPageAreHeadedByTheTitleThere) {
    // A lot whose 60 history rows of 5 mm run over a page break, after 0 to
    // 53 rows of 5 mm: wherever the break falls (before the title, between
    // the title and the first row, among the rows), every page with history
    // rows has the title above them, once, and no page ends with the title,
    // nor with the lot above a history that starts on the next page.
    for (int before = 0; before <= 53; ++before) {
        // 0 to 53 leading rows move the page break to every point of the lot's history.
        SCOPED_TRACE(::testing::Message() << before << " rows before the lot");
        std::vector<std::vector<est30::db::Value>> data;
        for (int i = 0; i < before; ++i)
            data.push_back({txt(QString("row %1").arg(i))});
        data.push_back({txt("lot")});
        data.push_back({txt("after")});
        auto r = simpleReport(rows({"NAME"}, data), "NAME");
        r->detail.dynamicHeight = true;
        auto child = std::make_shared<ReportDefinition>();
        child->repeatTitle = true;
        std::vector<std::vector<est30::db::Value>> history;
        for (int i = 1; i <= 60; ++i)
            history.push_back({txt(QString("h%1").arg(i))});
        child->pipeline = rows({"OP"}, history);
        child->title.height = 4;
        child->title.label("HEAD", 10, 0, 40, 4);
        child->detail.height = 5;
        child->detail.field("OP", 10, 0, 40, 5);
        ReportItem& sub = r->detail.add(ItemKind::SubReport, "sub", 0, 5, 150, 1);
        sub.subReport = child;
        // Only the row named "lot" shows the child.
        r->detail.beforePrint = [&] { sub.visible = r->value("NAME").asText() == "lot"; };
        const auto pages = produce(*r);
        const double bodyBottom = r->page.heightMm - r->page.marginBottom - r->pageFooter.height;
        QStringList body;
        std::map<int, std::vector<PlacedText>> byPage;
        for (const auto& t : allTexts(pages)) {
            if (t.text == "HEADER" || t.text == "Pag." || t.text == QString::number(t.page))
                continue;
            EXPECT_LT(t.baseline, bodyBottom) << t.text.toStdString() << " on page " << t.page;
            byPage[t.page].push_back(t);
            if (t.text != "HEAD")
                body << t.text;
        }
        QStringList expected;
        for (int i = 0; i < before; ++i)
            expected << QString("row %1").arg(i);
        expected << "lot";
        for (int i = 1; i <= 60; ++i)
            expected << QString("h%1").arg(i);
        expected << "after";
        EXPECT_EQ(body.join(' ').toStdString(), expected.join(' ').toStdString());
        for (auto& [page, texts] : byPage) {
            // Sorted top to bottom, so headed becomes true only once HEAD has appeared above.
            std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.baseline < b.baseline; });
            int heads = 0;
            bool headed = false;
            for (const PlacedText& t : texts) {
                heads += t.text == "HEAD";
                headed = headed || t.text == "HEAD";
                if (t.text.startsWith('h')) {
                    EXPECT_TRUE(headed) << t.text.toStdString() << " on page " << page << " has no title above it";
                }
            }
            EXPECT_LE(heads, 1) << "page " << page;
            // The last text of a page must be neither the title alone nor the lot without any of
            // its history.
            EXPECT_NE(texts.back().text, "HEAD") << "page " << page << " ends with the title";
            EXPECT_NE(texts.back().text, "lot") << "page " << page << " ends with the lot";
        }
        if (HasFailure())
            return;
    }
}

TEST(SubReport, ALotThatBeganItsPageStaysThereWhenItsHistoryGoesOn) {
    // A lot at the top of a page whose note fills it, but for 0 to 3 rows of
    // 5 mm: its title and first history row go on to the next page whole
    // (the title's two lines together, the row's two columns together) and
    // headed; the lot stays.
    const double body = PageSetup::a4Portrait().heightMm - 2 * PageSetup::a4Portrait().marginTop - 10 - 5;
    const FontSpec font;
    const double line = FontLibrary::instance().face(FontLibrary::instance().faceIndex(font)).lineHeightMm(font.sizePt);
    const int fullLines = int(body / line);
    // From six lines short of a full page up to a full page, the child's title and first row fall
    // just before or just past the foot.
    for (int lines = fullLines - 6; lines <= fullLines; ++lines) {
        SCOPED_TRACE(::testing::Message() << lines << " lines of note");
        QStringList note;
        for (int i = 1; i <= lines; ++i)
            note << QString("n%1").arg(i);
        auto r = simpleReport(rows({"NAME", "NOTE"}, {{txt("lot"), txt(note.join('\n'))}}), "NAME");
        r->detail.dynamicHeight = true;
        ReportItem& memo = r->detail.add(ItemKind::Memo, "note", 100, 0, 60, 4);
        memo.field = "NOTE";
        memo.stretch = true;
        auto child = std::make_shared<ReportDefinition>();
        child->repeatTitle = true;
        child->pipeline = rows({"OP", "WHO"}, {{txt("h1"), txt("w1")}, {txt("h2"), txt("w2")}});
        child->title.height = 8;
        child->title.label("HEAD", 10, 0, 40, 4);
        child->title.label("HEAD2", 10, 4, 40, 4);
        child->detail.height = 5;
        child->detail.field("OP", 10, 0, 40, 5);
        child->detail.field("WHO", 60, 0, 40, 5);
        ReportItem& sub = r->detail.add(ItemKind::SubReport, "sub", 0, 5, 150, 1);
        sub.subReport = child;
        // The child is placed below the item named "note", so it moves down as the memo grows.
        sub.shiftBelow = "note";
        std::map<QString, PlacedText> at;
        for (const auto& t : allTexts(produce(*r)))
            at.emplace(t.text, t);
        ASSERT_TRUE(at.count("lot") && at.count("h1") && at.count("w1") && at.count("HEAD") && at.count("HEAD2"));
        EXPECT_EQ(at.at("lot").page, 1);
        // The row's two columns stay together, and both title lines stand on that row's page above
        // it.
        EXPECT_EQ(at.at("h1").page, at.at("w1").page);
        EXPECT_EQ(at.at("HEAD").page, at.at("h1").page);
        EXPECT_EQ(at.at("HEAD2").page, at.at("h1").page);
        EXPECT_LT(at.at("HEAD").baseline, at.at("h1").baseline);
        if (HasFailure())
            return;
    }
}

TEST(BeforePrint, HandlersSetCaptionsPerRowAndPerReport) {
    auto p = rows({"NAME"}, {{txt("a")}, {txt("b")}});
    auto r = simpleReport(p, "NAME");
    ReportItem& title = r->pageHeader.label("", 60, 0, 50, 5);
    ReportItem& mark = r->detail.label("", 100, 0, 20, 5);
    int runs = 0;
    // The report's handler runs once per produce, so the second run prints "Run 2". The detail
    // handler runs per row and wraps that row's NAME.
    r->beforePrint = [&] { title.caption = QString("Run %1").arg(++runs); };
    r->detail.beforePrint = [&] { mark.caption = "<" + r->value("NAME").asText() + ">"; };
    // The first run is discarded, so only the second run's texts are checked.
    produce(*r);
    const QStringList texts = textsOf(produce(*r));
    EXPECT_TRUE(texts.contains("Run 2"));
    EXPECT_FALSE(texts.contains("Run 1"));
    EXPECT_TRUE(texts.contains("<a>"));
    EXPECT_TRUE(texts.contains("<b>"));
}

TEST(BeforePrint, ARepeatedValuePrintsWithTheFormatAndLocaleOfItsOwnRow) {
    // The same number on every row; a handler changes what its text depends on.
    struct Row {
        const char* format;
        QLocale locale;
        bool blankWhenZero;
        double kg;
        const char* expected;  // "" prints nothing
    };
    const QLocale br(QLocale::Portuguese, QLocale::Brazil), us(QLocale::English, QLocale::UnitedStates);
    const std::vector<Row> table = {
        {"#,0.000", br, false, 1234.5, "1.234,500"},
        {"#,0.000", br, false, 1234.5, "1.234,500"},
        {"#,0.000", us, false, 1234.5, "1,234.500"},
        {"#,0.0", us, false, 1234.5, "1,234.5"},
        {"#,0.0", us, false, 0, "0.0"},
        {"#,0.0", us, true, 0, ""},
        {"#,0.0", us, false, 0, "0.0"},
    };
    std::vector<std::vector<est30::db::Value>> data;
    for (size_t i = 0; i < table.size(); ++i)
        data.push_back({txt(QString("r%1").arg(i)), num(table[i].kg)});
    auto r = simpleReport(rows({"ID", "KG"}, data), "ID");
    ReportItem& kg = r->detail.field("KG", 100, 0, 30, 5);
    size_t row = 0;
    r->detail.beforePrint = [&] {
        const Row& t = table[row++];
        kg.displayFormat = t.format;
        kg.blankWhenZero = t.blankWhenZero;
        // The locale is set on the report itself; each row's number must use the locale current
        // when that row prints.
        r->locale = t.locale;
    };
    QStringList expected;
    for (size_t i = 0; i < table.size(); ++i) {
        expected << QString("r%1").arg(i);
        // An empty expected text means the row's value prints nothing.
        if (*table[i].expected)
            expected << table[i].expected;
    }
    EXPECT_EQ(bodyTexts(produce(*r), *r), expected);
}

TEST(Outline, OneNodePerGroupAtItsLevel) {
    auto p = rows({"LINE", "PRODUCT", "BOX", "KG"},
                  {{txt("L1"), txt("P1"), txt("b1"), num(1)},
                   {txt("L1"), txt("P2"), txt("b2"), num(1)},
                   {txt("L2"), txt("P1"), txt("b3"), num(1)}});
    auto r = groupedReport(p);
    QStringList nodes;
    for (const PagePtr& page : produce(*r))
        for (const OutlineEntry& e : page->outline)
            nodes << QString("%1:%2").arg(e.level).arg(e.title);
    // Each group instance adds one entry in print order, with the group's index as level and its
    // value as title. P1 appears twice because it opens under both lines.
    EXPECT_EQ(nodes, (QStringList{"0:L1", "1:P1", "1:P2", "0:L2", "1:P1"}));
}

TEST(Laziness, FirstPageArrivesAfterReadingOnlyItsRows) {
    // A million lots: reading them all before the first page would far exceed the row limit
    // checked below.
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(1000000), std::make_shared<GeneratedHistory>(10));
    int pages = 0;
    // The callback counts finished pages; step is called until the first page arrives.
    ReportRun run(*lr.report, [&](PagePtr) { ++pages; });
    run.start();
    while (pages == 0 && run.step()) {
    }
    EXPECT_EQ(pages, 1);
    // Fewer than 100 rows were read for the first page, and the run is not over.
    EXPECT_LT(run.rowsRead(), 100);
    EXPECT_FALSE(run.finished());
}

TEST(Alignment, RightAlignedTextEndsAtItsBoxEdge) {
    auto p = rows({"KG"}, {{num(1)}, {num(1234.5)}, {num(-98765.432)}});
    auto r = simpleReport(p, "KG");
    // A right-aligned box from 40 mm to 70 mm, so each text's right end should be at marginLeft +
    // 70.
    ReportItem& f = r->detail.field("KG", 40, 0, 30, 5, {}, Align::Right, "#,0.000;-#,0.000");
    (void)f;
    const FontFace& face = FontLibrary::instance().face(FontLibrary::instance().faceIndex("Arial", false, false));
    int checked = 0;
    for (const PagePtr& page : produce(*r))
        for (const TextRun& t : page->content.texts)
            if (t.text.contains(',') && t.x > r->page.marginLeft + 20) {
                // The text's left edge plus its measured width must meet the box's right edge to
                // within 1e-9 mm.
                EXPECT_NEAR(t.x + face.textWidthMm(t.text, t.sizePt), r->page.marginLeft + 70, 1e-9) << t.text.toStdString();
                ++checked;
            }
    EXPECT_EQ(checked, 3);
}

}  // namespace
