// One-line texts keep to their columns in the display list every device
// draws: a description is cut where the next column starts (after the free
// gap), a right-aligned text on its left, a number, a date or a heading is
// condensed instead, and what is not a column (lines, filled boxes, items on
// another line) does not stop a text.
#include "ReportFixtures.h"

#include "reporting/FontLibrary.h"
#include "reporting/ReportRun.h"
#include "reporting/TextFit.h"
#include "reporting/Units.h"

#include <functional>
#include <gtest/gtest.h>

using namespace est30::reporting;
using namespace est30::reporting::testing;
using est30::db::Value;

namespace {

constexpr double kMargin = 6.35;  // A4 portrait margins
const double kPrintable = PageSetup::a4Portrait().printableWidth();

const FontFace& arial() { return FontLibrary::instance().face(FontLibrary::instance().faceIndex("Arial", false, false)); }

// Space kept before the next column at size pt.
double columnSpace(double pt) { return ptToMm(0.2 * pt); }

struct Placed {
    QString text;
    double left, right;  // from the printable area's left edge
    double sizePt;
};

// The detail band of a one-row report built by `build`, as laid out.
std::vector<Placed> layOut(const std::function<void(Band&)>& build, const QStringList& fields,
                           const std::vector<Value>& row) {
    ReportDefinition r;
    r.page = PageSetup::a4Portrait();
    r.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    r.pipeline = rows(fields, {row});
    r.detail.height = 10;
    build(r.detail);
    std::vector<Placed> out;
    ReportRun run(r, [&](PagePtr p) {
        for (const TextRun& t : p->content.texts)
            out.push_back({t.text, t.x - kMargin, t.x - kMargin + arial().textWidthMm(t.text, t.sizePt), t.sizePt});
    });
    run.runToEnd();
    return out;
}

const QString kLong = QStringLiteral("5 - Câmara de Sequestro SIF do Frigorífico");

TEST(TextFit, ADescriptionIsCutWhereTheNextColumnStarts) {
    const auto runs = layOut(
        [](Band& b) {
            b.field("CAMARA", 10, 0, 20, 3.2, {"Arial", 7});
            b.field("ENDERECO", 31, 0, 20, 3.2, {"Arial", 7});
        },
        {"CAMARA", "ENDERECO"}, {Value::text(kLong), Value::text("Rua 01")});
    ASSERT_EQ(runs.size(), 2u);
    const Placed& camara = runs[0];
    EXPECT_TRUE(kLong.startsWith(camara.text)) << camara.text.toStdString();
    EXPECT_LT(camara.text.size(), kLong.size());
    EXPECT_FALSE(camara.text.endsWith(' '));
    EXPECT_DOUBLE_EQ(camara.left, 10);
    EXPECT_LE(camara.right, 31 - columnSpace(7) + 1e-9);
    // Nothing that would still have fitted was dropped.
    const QString more = kLong.left(camara.text.size() + 1).trimmed();
    EXPECT_GT(10 + arial().textWidthMm(more, 7), 31 - columnSpace(7));
    EXPECT_EQ(runs[1].text, "Rua 01");
    EXPECT_EQ(runs[0].sizePt, 7);
}

TEST(TextFit, ATextSlightlyWiderThanItsBoxUsesTheFreeGapWhole) {
    // "1234" at 7 pt is 5.5 mm: wider than a 5.3 mm box, narrower than the
    // box and the gap to the column on its left.
    const auto runs = layOut(
        [](Band& b) {
            b.field("PESO", 0, 0, 14.7, 3.2, {"Arial", 7}, Align::Right);
            b.field("SIF", 15.4, 0, 5.3, 3.2, {"Arial", 7}, Align::Right).overflow = Overflow::Cut;
        },
        {"PESO", "SIF"}, {Value::text("25,500"), Value::text("1234")});
    ASSERT_EQ(runs.size(), 2u);
    const Placed& sif = runs[1];
    EXPECT_EQ(sif.text, "1234");
    EXPECT_EQ(sif.sizePt, 7);
    EXPECT_NEAR(sif.right, 20.7, 1e-9);
    EXPECT_LT(sif.left, 15.4);
    EXPECT_GE(sif.left, 14.7 + columnSpace(7) - 1e-9);
}

TEST(TextFit, ARightAlignedTextIsCutOnItsLeft) {
    const QString code = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto runs = layOut(
        [](Band& b) {
            b.field("A", 10, 0, 20, 3.2, {"Arial", 7});
            b.field("B", 31, 0, 10, 3.2, {"Arial", 7}, Align::Right);
        },
        {"A", "B"}, {Value::text("x"), Value::text(code)});
    const Placed& b = runs[1];
    EXPECT_TRUE(code.endsWith(b.text)) << b.text.toStdString();
    EXPECT_LT(b.text.size(), code.size());
    EXPECT_NEAR(b.right, 41, 1e-9);
    EXPECT_GE(b.left, 30 + columnSpace(7) - 1e-9);
}

struct CondenseCase {
    const char* name;
    Value value;
    QString format;
    QString printed;
    Align align;
};

void PrintTo(const CondenseCase& c, std::ostream* os) { *os << c.name; }

class Condensed : public ::testing::TestWithParam<CondenseCase> {};

TEST_P(Condensed, NumbersAndDatesPrintWholeInASmallerSize) {
    const CondenseCase& c = GetParam();
    const auto runs = layOut(
        [&](Band& b) {
            b.field("A", 0, 0, 9.5, 3.2, {"Arial", 7});
            b.field("V", 10, 0, 8, 3.2, {"Arial", 7}, c.align, c.format);
            b.field("C", 18.5, 0, 9, 3.2, {"Arial", 7});
        },
        {"A", "V", "C"}, {Value::text("a"), c.value, Value::text("c")});
    ASSERT_EQ(runs.size(), 3u);
    const Placed& v = runs[1];
    EXPECT_EQ(v.text, c.printed);
    EXPECT_LT(v.sizePt, 7);
    EXPECT_GT(v.sizePt, 3);
    const double from = c.align == Align::Right ? 9.5 + columnSpace(7) : 10;
    const double to = c.align == Align::Right ? 18 : 18.5 - columnSpace(7);
    EXPECT_GE(v.left, from - 1e-6);
    EXPECT_LE(v.right, to + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Condensed,
    ::testing::Values(
        CondenseCase{"Weight", Value::real(1234567.891), "#,0.000;-#,0.000", "1.234.567,891", Align::Right},
        CondenseCase{"WholeNumber", Value::integer(20240001123), {}, "20240001123", Align::Left},
        CondenseCase{"Date", Value::date(QDate(2025, 3, 14)), "dd/mm/yyyy", "14/03/2025", Align::Left}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFit, AHeadingIsCondensedAndACutLabelIsCut) {
    const auto runs = layOut(
        [](Band& b) {
            b.label("Data Desbloqueio", 187.1 - 150, 0, 18.8, 3.2, {"Arial", 7});
            b.label("Setor", 206.4 - 150, 0, 10.8, 3.2, {"Arial", 7});
            b.label("Desbloqueio por motivo", 0, 5, 20, 3.2, {"Arial", 7}).overflow = Overflow::Cut;
            b.label("X", 21, 5, 10, 3.2, {"Arial", 7});
        },
        {}, {});
    const Placed& heading = runs[0];
    EXPECT_EQ(heading.text, "Data Desbloqueio");
    EXPECT_LT(heading.sizePt, 7);
    EXPECT_GT(heading.sizePt, 6.5);  // slightly condensed
    EXPECT_LE(heading.right, 206.4 - 150 - columnSpace(7) + 1e-6);
    EXPECT_EQ(runs[1].text, "Setor");
    EXPECT_TRUE(QStringLiteral("Desbloqueio por motivo").startsWith(runs[2].text));
    EXPECT_LT(runs[2].text.size(), 22);
    EXPECT_EQ(runs[2].sizePt, 7);
}

TEST(TextFit, OnlyColumnsOnTheSameLineStopAText) {
    // A line and a filled box across the text, and a field on the next line,
    // are not columns: the text runs to the band's right edge and is cut there.
    const QString text = kLong.repeated(6);
    const auto runs = layOut(
        [](Band& b) {
            b.shape(0, 0, kPrintable, 4, qRgb(230, 230, 230));
            b.line(0, 0, kPrintable);
            b.field("T", 10, 0, 20, 3.2, {"Arial", 7});
            b.field("NEXT", 40, 3.5, 20, 3.2, {"Arial", 7});
        },
        {"T", "NEXT"}, {Value::text(text), Value::text("n")});
    const Placed& t = runs[0];
    EXPECT_TRUE(text.startsWith(t.text));
    EXPECT_GT(t.right, 100);
    EXPECT_LE(t.right, kPrintable + 1e-9);
    EXPECT_GT(t.right, kPrintable - 3);
}

TEST(TextFit, TheGapFollowsNeighboursThatHandlersChangeFromRowToRow) {
    // The same long description on every row; before each row a handler
    // hides, moves or heightens the column beside it, as the report's
    // handlers do with its memos. Each row's text stops where that row's
    // neighbour stands, not where an earlier row's stood.
    struct Step {
        bool visible;
        double left, top;
        double expectedRight;  // the text's right end stays at or before it
    };
    const double space = columnSpace(7);
    const std::vector<Step> steps = {
        {true, 31, 0, 31 - space},   {false, 31, 0, kPrintable},  {true, 25, 0, 25 - space},
        {true, 25, 0, 25 - space},   {true, 25, 10, kPrintable},  {true, 40, 0, 40 - space},
    };
    ReportDefinition r;
    r.page = PageSetup::a4Portrait();
    r.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    const QString text = kLong.repeated(6);
    std::vector<std::vector<Value>> data(steps.size(), {Value::text(text), Value::text("n")});
    r.pipeline = rows({"T", "NEXT"}, data);
    r.detail.height = 20;
    r.detail.field("T", 10, 0, 12, 3.2, {"Arial", 7});
    ReportItem& next = r.detail.field("NEXT", 31, 0, 5, 3.2, {"Arial", 7});
    size_t row = 0;
    r.detail.beforePrint = [&] {
        next.visible = steps[row].visible;
        next.left = steps[row].left;
        next.top = steps[row].top;
        ++row;
    };
    std::vector<double> rights;
    ReportRun run(r, [&](PagePtr p) {
        for (const TextRun& t : p->content.texts)
            if (t.text.size() > 1)
                rights.push_back(t.x - kMargin + arial().textWidthMm(t.text, t.sizePt));
    });
    run.runToEnd();
    ASSERT_EQ(rights.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(rights[i], steps[i].expectedRight + 1e-9) << "row " << i;
        EXPECT_GT(rights[i], steps[i].expectedRight - 3) << "row " << i;
    }
}

TEST(TextFit, ACentredTextKeepsBetweenItsNeighbours) {
    const auto runs = layOut(
        [](Band& b) {
            b.label("L", 0, 0, 20, 3.2, {"Arial", 9});
            b.label("Usuário: KRELO DA SILVA SAURO", 22, 0, 20, 3.2, {"Arial", 9}, Align::Center).overflow =
                Overflow::Cut;
            b.label("R", 50, 0, 20, 3.2, {"Arial", 9});
        },
        {}, {});
    const Placed& c = runs[1];
    EXPECT_GE(c.left, 20 + columnSpace(9) - 1e-9);
    EXPECT_LE(c.right, 50 - columnSpace(9) + 1e-9);
    EXPECT_TRUE(QStringLiteral("Usuário: KRELO DA SILVA SAURO").startsWith(c.text));
}

TEST(TextFit, BoxesThatOverlapKeepATooLongTextInItsOwnBox) {
    // The next column starts inside the box, or the one before ends at its
    // edge: the text still has its box, where it is cut or condensed.
    const auto runs = layOut(
        [](Band& b) {
            b.field("T", 10, 0, 20, 3.2, {"Arial", 7});
            b.field("U", 10.2, 0, 5, 3.2, {"Arial", 7});
            b.field("V", 50, 0, 10, 3.2, {"Arial", 7}, Align::Right);
            b.field("W", 40, 0, 19.8, 3.2, {"Arial", 7});
            b.label("Data Desbloqueio Ampliada", 80, 0, 10, 3.2, {"Arial", 7});
            b.label("X", 80.1, 0, 10, 3.2, {"Arial", 7});
        },
        {"T", "U", "V", "W"}, {Value::text(kLong), Value::text("u"), Value::text(kLong), Value::text("w")});
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_TRUE(kLong.startsWith(runs[0].text));
    EXPECT_GE(runs[0].left, 10 - 1e-9);
    EXPECT_LE(runs[0].right, 30 + 1e-9);
    EXPECT_GT(runs[0].right, 27);
    EXPECT_TRUE(kLong.endsWith(runs[2].text));
    EXPECT_GE(runs[2].left, 50 - 1e-9);
    EXPECT_NEAR(runs[2].right, 60, 1e-9);
    EXPECT_EQ(runs[4].text, "Data Desbloqueio Ampliada");
    EXPECT_GE(runs[4].left, 80 - 1e-9);
    EXPECT_LE(runs[4].right, 90 + 1e-9);
}

struct WrapCase {
    const char* name;
    const char* user;
    int lines;  // lines the name takes
    bool condensed;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrappedCode : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedCode, ReadsWholeAndNeverInASizeTooSmallToRead) {
    // A user name (30 characters may be) in a 6 pt column of 20 mm, the next
    // column at 32 mm, and a second row below.
    const WrapCase& c = GetParam();
    ReportDefinition r;
    r.page = PageSetup::a4Portrait();
    r.pipeline = rows({"USER", "NEXT"}, {{txt(c.user), txt("n")}, {txt("second"), txt("n")}});
    r.detail.height = 3.2;
    r.detail.dynamicHeight = true;
    r.detail.field("USER", 10, 0, 20, 3.2, {"Arial", 6}).overflow = Overflow::Wrap;
    r.detail.field("NEXT", 32, 0, 20, 3.2, {"Arial", 6});
    std::vector<TextRun> runs;
    ReportRun run(r, [&](PagePtr p) {
        for (const TextRun& t : p->content.texts)
            runs.push_back(t);
    });
    run.runToEnd();
    QString printed;
    std::vector<const TextRun*> name;
    const TextRun* second = nullptr;
    for (const TextRun& t : runs) {
        const double left = t.x - kMargin;
        if (left < 31) {
            if (t.text == "second")
                second = &t;
            else
                name.push_back(&t);
        }
    }
    for (const TextRun* t : name) {
        printed += t->text;
        const double left = t->x - kMargin, right = left + arial().textWidthMm(t->text, t->sizePt);
        EXPECT_GE(left, 10 - 1e-6) << t->text.toStdString();
        EXPECT_LE(right, 32 - columnSpace(6) + 1e-6) << t->text.toStdString();
        EXPECT_GE(t->sizePt, 6 * kWrapMinScale - 1e-6) << t->text.toStdString();
        EXPECT_LE(t->sizePt, 6.0f);
    }
    EXPECT_EQ(printed.toStdString(), c.user);
    ASSERT_EQ(static_cast<int>(name.size()), c.lines);
    EXPECT_EQ(name.front()->sizePt < 6.0f, c.condensed);
    const double lh = arial().lineHeightMm(6);
    for (size_t i = 1; i < name.size(); ++i) {
        EXPECT_EQ(name[i]->sizePt, 6.0f);
        EXPECT_NEAR(name[i]->baseline - name[i - 1]->baseline, lh, 1e-6);
    }
    // The next row starts below the name's last line.
    ASSERT_TRUE(second);
    EXPECT_GE(second->baseline - name.back()->baseline, lh - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    UserNames, WrappedCode,
    ::testing::Values(WrapCase{"Fits", "KRELO", 1, false},
                      WrapCase{"SlightlyCondensed", "JOAO.CARLOS.OLIVEIRA", 1, true},
                      WrapCase{"TwoLines", "JOAO.CARLOS.DE.OLIVEIRA.SANTO", 2, false},
                      WrapCase{"ThirtyWideLetters", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFit, AGrowingTextStopsAtItsLimit) {
    // Free space beside it, but a limit at 40 mm: a description is cut there.
    const auto runs = layOut(
        [](Band& b) {
            b.field("T", 10, 0, 20, 3.2, {"Arial", 8}).maxRight = 40;
            b.field("NEXT", 10, 5, 20, 3.2, {"Arial", 8});
        },
        {"T", "NEXT"}, {Value::text(kLong.repeated(3)), Value::text("n")});
    EXPECT_TRUE(kLong.repeated(3).startsWith(runs[0].text));
    EXPECT_LE(runs[0].right, 40 - columnSpace(8) + 1e-6);
    EXPECT_GT(runs[0].right, 37);
}

TEST(TextFit, ACutNeverSplitsACharacter) {
    // An ox (a surrogate pair, one character) after four letters: the column
    // ends after it, so the character is kept whole, and never half of it.
    // The font has no ox: it prints as one white square.
    const QString ox = QString::fromUtf8("\xF0\x9F\x90\x82");
    const QString text = QString(4, 'M') + ox + QString(20, 'M');
    const QString printed = QString(4, 'M') + QChar(0x25A1);
    ASSERT_EQ(arial().printable(QString(4, 'M') + ox), printed);
    const double end = arial().textWidthMm(printed, 7) + 0.02;
    const auto runs = layOut(
        [&](Band& b) {
            b.field("T", 0, 0, 5, 3.2, {"Arial", 7});
            b.field("U", end + columnSpace(7), 0, 5, 3.2, {"Arial", 7});
        },
        {"T", "U"}, {Value::text(text), Value::text("u")});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, printed);
}

}  // namespace
