// The print-time handlers of the EST30 report on the real definitions:
// header texts for each criterion state, memo heights and where the history
// goes, the logo fetched once.
#include "report/RelatorioHandlers.h"
#include "report/RelatorioLayout.h"
#include "reporting/BandLayout.h"
#include "reporting/FontLibrary.h"
#include "reporting/MemoryPipeline.h"
#include "reporting/ReportDefinition.h"

#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace est30::report;
using est30::db::Value;
using est30::reporting::MemoryPipeline;
using est30::reporting::LaidOutBand;
using est30::reporting::ReportDefinition;

namespace {

// Lookups for tests that ignore the logo: no image, and the user "TESTE", which the header echoes
// as "Usuário: TESTE".
ServerLookups noServer()
{
    return {[] { return QImage(); }, [] { return QStringLiteral("TESTE"); }};
}

// Reads an item's caption after the handlers have run, looking the item up by name.
QString caption(ReportDefinition& r, const char* name) { return r.item(QLatin1String(name)).caption; }

// A text of length characters, at perLine characters a line, should take lines lines.
struct MemoCase {
    qsizetype length;
    int perLine;
    int lines;
};

class MemoLines : public ::testing::TestWithParam<MemoCase> {};

TEST_P(MemoLines, RoundHalfToEven)
{
    const MemoCase c = GetParam();
    EXPECT_EQ(memoLines(c.length, c.perLine), c.lines) << c.length << " chars at " << c.perLine;
}

// memoLines rounds length / perLine half to even: 30/20 = 1.5 gives 2, 50/20 = 2.5 gives 2, 10/20
// = 0.5 gives 0, 70/20 = 3.5 gives 4 and 101/40 = 2.525 gives 3. The widths 20, 15 and 40 are the
// ones the lot and history cases below rely on.
INSTANTIATE_TEST_SUITE_P(Reason20Sector15History40, MemoLines,
                         ::testing::Values(MemoCase{30, 20, 2}, MemoCase{50, 20, 2}, MemoCase{10, 20, 0},
                                           MemoCase{70, 20, 4}, MemoCase{29, 20, 1}, MemoCase{31, 20, 2},
                                           MemoCase{0, 20, 0}, MemoCase{7, 15, 0}, MemoCase{8, 15, 1},
                                           MemoCase{22, 15, 1}, MemoCase{23, 15, 2}, MemoCase{45, 15, 3},
                                           MemoCase{20, 40, 0}, MemoCase{60, 40, 2}, MemoCase{100, 40, 2},
                                           MemoCase{101, 40, 3}));

TEST(CharacterCount, AccentsAndPairsCountOnce)
{
    EXPECT_EQ(characterCount(QStringLiteral("Produção")), 8);
    // The middle character takes two UTF-16 units, so QString::size() would give 4 where
    // characterCount gives 3.
    EXPECT_EQ(characterCount(QString::fromUtf8("a\xF0\x9F\x90\x84" "b")), 3);  // a, an ox, b
}

// --- header ---------------------------------------------------------------

struct HeaderCase {
    // name labels the instance, fill sets criteria on an empty snapshot, and captions and checks
    // list each item's expected caption and checked state after ppRelatorioBeforePrint.
    const char* name;
    std::function<void(ReportHeaderSnapshot&)> fill;
    std::vector<std::pair<const char*, QString>> captions;
    std::vector<std::pair<const char*, bool>> checks;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, EchoesTheCriteria)
{
    const HeaderCase& c = GetParam();
    // A fresh layout for each case, so captions set by one case cannot carry over into the next.
    RelatorioLayout layout = buildRelatorioLayout();
    ReportHeaderSnapshot s;
    c.fill(s);
    ppRelatorioBeforePrint(*layout.ppRelatorio, s, noServer());
    for (const auto& [item, text] : c.captions)
        EXPECT_EQ(caption(*layout.ppRelatorio, item), text) << item;
    for (const auto& [item, checked] : c.checks)
        EXPECT_EQ(layout.ppRelatorio->item(QLatin1String(item)).checked, checked) << item;
}

const HeaderCase kHeaderCases[] = {
    {"NothingFilledIn",
     [](ReportHeaderSnapshot&) {},
     {{"ppTxtEmpresa", "<Todas>"},
      {"ppTxtLinhaProducao", "<Todas>"},
      {"ppTxtCamara", "<Todas>"},
      {"ppTxtEndereco", "<Todos>"},
      {"ppTxtPallet", "<Todos>"},
      {"ppTxtOrdemProducao", "<Todas>"},
      {"ppTxtOrdemVenda", "<Todas>"},
      {"ppTxtMercadoDestino", "<Todos>"},
      {"ppTxtSetorResponsavel", "<Todos>"},
      {"ppTxtMotivoBloqueio", "<Todos>"},
      {"ppTxtRastreabilidade", "<Todas>"},
      {"ppTxtSIF", "<Todos>"},
      {"ppTxtDataBloqueio", ""},
      {"ppTxtDataProducao", ""},
      {"ppTxtDataAbate", ""},
      {"ppTxtTituloRelatorio", "Produção Bloqueada"},
      {"ppLblMotivoBloqueioDesbloqueio", "Motivo Bloqueio:"},
      {"ppLblDataBloqueio", "Data Bloqueio:"},
      {"ppLblDataBloqueioDesbloqueio2", "Data Bloqueio"},
      {"ppTxtUsuario", "Usuário: TESTE"}},
     {{"ppCkbDataBloqueio", false}, {"ppCkbDataProducao", false}, {"ppCkbDataAbate", false},
      {"ppCkbExibirHistorico", false}}},
    {"CodeAsTypedWithItsDescription",
     [](ReportHeaderSnapshot& s) {
         // A HeaderCode holds the code as typed, its number and its description; the echo joins
         // the typed text and the description with " - ", so "002" keeps its leading zeros.
         s.empresa = {QStringLiteral("002"), 2, QStringLiteral("CARNES DO SUL S.A.")};
         s.destino = {QStringLiteral("40"), 40, QStringLiteral("(UE) União Européia")};
     },
     {{"ppTxtEmpresa", "002 - CARNES DO SUL S.A."}, {"ppTxtMercadoDestino", "40 - (UE) União Européia"}},
     {}},
    {"RejectedCodeKeepsItsTextAndNoDescription",
     [](ReportHeaderSnapshot& s) { s.setorResponsavel = {QStringLiteral("99"), 99, QString()}; },
     {{"ppTxtSetorResponsavel", "99 - "}},
     {}},
    {"ZeroTypedShowsTheFixedText",
     [](ReportHeaderSnapshot& s) { s.pallet = {QStringLiteral("0"), 0, QStringLiteral("<Todos>")}; },
     {{"ppTxtPallet", "<Todos>"}},
     {}},
    {"FreeTextsOfSpacesShowTheFixedText",
     [](ReportHeaderSnapshot& s) {
         // Free texts made only of spaces count as empty and show the fixed text, whereas the next
         // case shows that a leading space in front of real text is kept.
         s.rastreabilidade = QStringLiteral("   ");
         s.sif = QStringLiteral(" ");
     },
     {{"ppTxtRastreabilidade", "<Todas>"}, {"ppTxtSIF", "<Todos>"}},
     {}},
    {"FreeTextsAsTyped",
     [](ReportHeaderSnapshot& s) {
         s.rastreabilidade = QStringLiteral(" BR0001XY");
         s.sif = QStringLiteral("4321");
     },
     {{"ppTxtRastreabilidade", " BR0001XY"}, {"ppTxtSIF", "4321"}},
     {}},
    {"TickedRangesShowTheirDates",
     [](ReportHeaderSnapshot& s) {
         // A ticked range echoes "from à to", even when both ends are the same date; the unticked
         // production range echoes nothing although its dates are filled, and its check box stays
         // clear.
         s.dataBloqueio = {true, QStringLiteral("01/03/2024"), QStringLiteral("10/03/2024")};
         s.dataAbate = {true, QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024")};
         s.dataProducao = {false, QStringLiteral("01/01/2024"), QStringLiteral("02/01/2024")};
         s.exibirHistorico = true;
     },
     {{"ppTxtDataBloqueio", "01/03/2024 à 10/03/2024"},
      {"ppTxtDataAbate", "05/03/2024 à 05/03/2024"},
      {"ppTxtDataProducao", ""}},
     {{"ppCkbDataBloqueio", true}, {"ppCkbDataProducao", false}, {"ppCkbDataAbate", true},
      {"ppCkbExibirHistorico", true}}},
    {"UnblockedRenamesTitleAndCaptions",
     [](ReportHeaderSnapshot& s) { s.setTipoRelatorio(1); },
     {{"ppTxtTituloRelatorio", "Produção Desbloqueada"},
      {"ppLblMotivoBloqueioDesbloqueio", "Motivo Desbloqueio:"},
      {"ppLblDataBloqueio", "Data Desbloqueio:"},
      {"ppLblDataBloqueioDesbloqueio2", "Data Desbloqueio"}},
     {}},
};

// Each instance takes its case's name.
INSTANTIATE_TEST_SUITE_P(States, Header, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderLogo, FetchedOnceAndKeptAcrossReports)
{
    RelatorioLayout layout = buildRelatorioLayout();
    int calls = 0;
    QColor colour = Qt::red;
    // The lookup counts its calls and fills the image with whatever colour is current at the
    // moment it is called.
    ServerLookups server{[&] {
                             ++calls;
                             QImage img(20, 10, QImage::Format_RGB32);
                             img.fill(colour);
                             return img;
                         },
                         [] { return QStringLiteral("ANA"); }};
    ReportHeaderSnapshot s;
    ppRelatorioBeforePrint(*layout.ppRelatorio, s, server);
    // Between the two prints the colour changes, so a second fetch would show up as blue.
    colour = Qt::blue;  // the company's logo changes on the server
    ppRelatorioBeforePrint(*layout.ppRelatorio, s, server);
    // The second print must not call the lookup again, and the picture keeps the red of the first
    // fetch.
    EXPECT_EQ(calls, 1);
    const QImage& picture = layout.ppRelatorio->item(QStringLiteral("ppImage1")).picture;
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
}

TEST(HeaderLogo, AFailingFetchLeavesThePictureAndTheRestOfTheHeader)
{
    RelatorioLayout layout = buildRelatorioLayout();
    // The logo lookup throws: ppRelatorioBeforePrint must absorb the exception, leave the picture
    // null and still fill in the company and user echoes.
    ServerLookups server{[]() -> QImage { throw std::runtime_error("server gone"); },
                         [] { return QStringLiteral("ANA"); }};
    ReportHeaderSnapshot s;
    s.empresa = {QStringLiteral("1"), 1, QStringLiteral("X")};
    ppRelatorioBeforePrint(*layout.ppRelatorio, s, server);
    EXPECT_TRUE(layout.ppRelatorio->item(QStringLiteral("ppImage1")).picture.isNull());
    EXPECT_EQ(caption(*layout.ppRelatorio, "ppTxtEmpresa"), "1 - X");
    EXPECT_EQ(caption(*layout.ppRelatorio, "ppTxtUsuario"), "Usuário: ANA");
}

TEST(HeaderLogo, AHiddenLogoIsNotFetched)
{
    RelatorioLayout layout = buildRelatorioLayout();
    // With ppImage1 hidden, the handler must skip the logo lookup entirely.
    layout.ppRelatorio->item(QStringLiteral("ppImage1")).visible = false;
    int calls = 0;
    ServerLookups server{[&] {
                             ++calls;
                             return QImage();
                         },
                         [] { return QString(); }};
    ppRelatorioBeforePrint(*layout.ppRelatorio, ReportHeaderSnapshot(), server);
    EXPECT_EQ(calls, 0);
}

// Every criterion at its longest (codes of ten digits, descriptions of 100
// wide letters, every range ticked), as the page header lays it out.
LaidOutBand longestHeader(RelatorioLayout& layout)
{
    ReportHeaderSnapshot s;
    // 2147483647 is the largest int32_t, and a run of 100 W's is about as wide as a text can get,
    // so every coded echo is at its widest.
    const HeaderCode code{QStringLiteral("2147483647"), 2147483647, QString(100, QLatin1Char('W'))};
    for (HeaderCode* c : {&s.empresa, &s.linhaProducao, &s.camara, &s.endereco, &s.pallet, &s.ordemProducao,
                          &s.ordemVenda, &s.destino, &s.setorResponsavel, &s.motivoBloqueio})
        *c = code;
    s.rastreabilidade = QString(40, QLatin1Char('W'));
    s.sif = QString(40, QLatin1Char('W'));
    // All three ranges ticked plus exibirHistorico, so all four check boxes print with a tick.
    for (HeaderRange* r : {&s.dataBloqueio, &s.dataProducao, &s.dataAbate})
        *r = {true, QStringLiteral("01/01/2000"), QStringLiteral("31/12/2030")};
    s.exibirHistorico = true;
    ReportDefinition& r = *layout.ppRelatorio;
    ppRelatorioBeforePrint(r, s, noServer());
    // Lays out only the page header band, at the report's locale and printable width, as printing
    // does.
    est30::reporting::RowContext ctx;
    ctx.locale = r.locale;
    ctx.bandWidth = r.page.printableWidth();
    return est30::reporting::layoutBand(r.pageHeader, ctx);
}

// The frames the check boxes print: four lines of 0.5 pt each.
std::vector<QRectF> checkBoxFrames(const LaidOutBand& lb)
{
    // Each check box frame is taken to be four consecutive 0.5 pt lines; the union of their
    // normalized rectangles gives the frame's rectangle.
    std::vector<QRectF> frames;
    const auto& lines = lb.content.lines;
    for (size_t i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i].widthPt != 0.5f)
            continue;
        QRectF f;
        for (size_t k = i; k < i + 4; ++k)
            f |= QRectF(QPointF(lines[k].x1, lines[k].y1), QPointF(lines[k].x2, lines[k].y2)).normalized();
        frames.push_back(f);
        // Skips the frame's other three lines; together with the loop's ++i the scan resumes after
        // the fourth line.
        i += 3;
    }
    return frames;
}

TEST(HeaderLayout, CheckBoxesOfNeighbouringRowsStandApart)
{
    RelatorioLayout layout = buildRelatorioLayout();
    const LaidOutBand lb = longestHeader(layout);
    const std::vector<QRectF> frames = checkBoxFrames(lb);
    // One frame each for the three date ranges and one for the history box.
    ASSERT_EQ(frames.size(), 4u);
    // Frames as wide as the pen leave a gap a reader sees between them.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j) {
            // Growing one frame by 0.15 on every side and still not meeting the other means the
            // gap between them exceeds 0.15.
            const QRectF a = frames[i].adjusted(-0.15, -0.15, 0.15, 0.15);
            EXPECT_FALSE(a.intersects(frames[j])) << "frames " << i << " and " << j << " touch";
        }
    // Each frame within its item's box, the tick inside its frame.
    for (const char* name : {"ppCkbDataBloqueio", "ppCkbDataProducao", "ppCkbDataAbate", "ppCkbExibirHistorico"}) {
        const auto& it = layout.ppRelatorio->item(QLatin1String(name));
        const QRectF box(it.left, it.top, it.width, it.height);
        int inside = 0;
        for (const QRectF& f : frames)
            inside += box.contains(f);
        EXPECT_EQ(inside, 1) << name;
    }
    for (const auto& l : lb.content.lines)
        if (l.widthPt == 1.0f) {
            bool in = false;
            for (const QRectF& f : frames)
                in = in || (f.contains(QPointF(l.x1, l.y1)) && f.contains(QPointF(l.x2, l.y2)));
            EXPECT_TRUE(in) << "a tick outside its frame at " << l.x1 << ", " << l.y1;
        }
}

TEST(HeaderLayout, LongEchoesKeepToTheirColumns)
{
    // An echo of the left column is cut where the right column starts, on
    // every row: never up to a check box, or under the right column's
    // captions where that row has none. The right column's echoes end at the
    // page's edge.
    RelatorioLayout layout = buildRelatorioLayout();
    const LaidOutBand lb = longestHeader(layout);
    // 135.7 - 5.0 = 130.7, the left edge of the right column's caption boxes, which every left
    // echo must end before.
    const double rightColumn = 135.7 - 5.0;  // where its captions' boxes start
    double checkLeft = 1e9;
    for (const QRectF& f : checkBoxFrames(lb))
        checkLeft = std::min(checkLeft, f.left());
    int left = 0, right = 0;
    for (const auto& t : lb.content.texts) {
        const auto& face = est30::reporting::FontLibrary::instance().face(t.font);
        // An echo ends at its start plus its width, measured with the font face and size it prints
        // in.
        const double end = t.x + face.textWidthMm(t.text, t.sizePt);
        // Only the long echoes are checked: the coded criteria begin "2147483647 - W" and the two
        // free texts begin "WWW".
        if (!t.text.startsWith(QLatin1String("2147483647 - W")) && !t.text.startsWith(QLatin1String("WWW")))
            continue;
        // Echoes starting at 28.8 belong to the left column, and those at 165.9 to the right one.
        if (std::abs(t.x - 28.8) < 0.01) {
            ++left;
            EXPECT_LT(end, rightColumn) << t.text.toStdString();
            EXPECT_LT(end, checkLeft) << t.text.toStdString();
        } else if (std::abs(t.x - 165.9) < 0.01) {
            ++right;
            EXPECT_LE(end, layout.ppRelatorio->page.printableWidth() + 1e-6) << t.text.toStdString();
        }
    }
    // Eight left and four right echoes: the ten coded criteria and the two free texts.
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 4);
}

// --- each lot ---------------------------------------------------------------

struct LotCase {
    // The reason and sector texts of one lot, the expected memo heights in mm, and the memo the
    // history subreport should shift below.
    const char* name;
    QString motivo;
    QString setor;
    double motivoMm;
    double setorMm;
    const char* below;
};

void PrintTo(const LotCase& c, std::ostream* os) { *os << c.name; }

class Lot : public ::testing::TestWithParam<LotCase> {};

TEST_P(Lot, MemoHeightsAndHistoryPlacement)
{
    const LotCase& c = GetParam();
    RelatorioLayout layout = buildRelatorioLayout();
    // A one-row pipeline supplies the lot's id, sector and reason, which the detail handler reads
    // as its current record.
    layout.ppRelatorio->pipeline = std::make_shared<MemoryPipeline>(
        QStringList{"ID_LOTE_ENTRADA", "DESCRICAO_SETOR", "DESCRICAO_MOTIVO_BLOQUEIO"},
        std::vector<std::vector<Value>>{{Value::integer(1), Value::text(c.setor), Value::text(c.motivo)}});
    ReportDefinition& r = *layout.ppRelatorio;
    // Setting the subreport visible first lets the final expectation show that the handler hides
    // it for every lot.
    r.item(QStringLiteral("ppSubReport1")).visible = true;  // left over from an earlier lot
    ppDetailBand1BeforePrint(r, nullptr);
    EXPECT_NEAR(r.item(QStringLiteral("ppMemoMotivo")).height, c.motivoMm, 1e-9);
    EXPECT_NEAR(r.item(QStringLiteral("ppMemoSetor")).height, c.setorMm, 1e-9);
    // The history subreport is placed below the taller of the two memos.
    EXPECT_EQ(r.item(QStringLiteral("ppSubReport1")).shiftBelow, QLatin1String(c.below));
    EXPECT_FALSE(r.item(QStringLiteral("ppSubReport1")).visible);
}

// The reason memo can shrink to 0 lines, but a non-empty sector keeps at least one. First case:
// reason 30/20 = 1.5 gives 2 lines, sector 7/15 gives 0, raised to 1, so the history goes below
// the reason. ReasonOf50: 2 lines against the sector's 45/15 = 3, so it goes below the sector.
// When the heights tie, even at 0 as in ReasonOf10, the sector wins.
INSTANTIATE_TEST_SUITE_P(
    Rows, Lot,
    ::testing::Values(
        // A sector shorter than half a line still gets its one line.
        LotCase{"ReasonOf30SectorOf7", QString(30, 'x'), QString(7, 's'), 2 * kMemoLineMm, kMemoLineMm,
                "ppMemoMotivo"},
        LotCase{"SectorOf1", QString(10, 'x'), QString(1, 's'), 0, kMemoLineMm, "ppMemoSetor"},
        LotCase{"ReasonOf50", QString(50, 'x'), QString(45, 's'), 2 * kMemoLineMm, 3 * kMemoLineMm, "ppMemoSetor"},
        LotCase{"ReasonOf10", QString(10, 'x'), QString(), 0, 0, "ppMemoSetor"},
        LotCase{"EqualHeightsGoBelowTheSector", QString(20, 'x'), QString(15, 's'), kMemoLineMm, kMemoLineMm,
                "ppMemoSetor"},
        LotCase{"AccentsCountAsOneCharacter", QStringLiteral("ção").repeated(10), QString(), 2 * kMemoLineMm, 0,
                "ppMemoMotivo"}),
    [](const auto& info) { return std::string(info.param.name); });

// With DESCRICAO_SETOR missing from the row, both memos fall back to one line, ignoring the
// 100-character reason, and the history goes below the sector.
TEST(LotFailure, AMissingFieldGivesBothMemosOneLine)
{
    RelatorioLayout layout = buildRelatorioLayout();
    layout.ppRelatorio->pipeline = std::make_shared<MemoryPipeline>(
        QStringList{"ID_LOTE_ENTRADA", "DESCRICAO_MOTIVO_BLOQUEIO"},
        std::vector<std::vector<Value>>{{Value::integer(1), Value::text(QString(100, 'x'))}});
    ReportDefinition& r = *layout.ppRelatorio;
    ppDetailBand1BeforePrint(r, nullptr);
    EXPECT_NEAR(r.item(QStringLiteral("ppMemoMotivo")).height, kMemoLineMm, 1e-9);
    EXPECT_NEAR(r.item(QStringLiteral("ppMemoSetor")).height, kMemoLineMm, 1e-9);
    EXPECT_EQ(r.item(QStringLiteral("ppSubReport1")).shiftBelow, QStringLiteral("ppMemoSetor"));
}

struct HistoryRowCase {
    QString setor;
    double mm;
};

// Each case gets its own layout and a one-row pipeline holding only the history's sector; 13/40
// and 20/40 round to 0 and are raised to one line, 60/40 = 1.5 gives 2, 100/40 = 2.5 gives 2,
// 140/40 = 3.5 gives 4, and an empty sector gives 0.
TEST(HistoryRow, SectorMemoHeightOrOneLineWithoutTheField)
{
    // Under 20 characters rounds to 0 lines: a short sector keeps one line;
    // no sector at all, none.
    const HistoryRowCase cases[] = {{QString(), 0}, {QStringLiteral("7 - Qualidade"), kMemoLineMm},
                                    {QString(19, 's'), kMemoLineMm}, {QString(20, 's'), kMemoLineMm},
                                    {QString(60, 's'), 2 * kMemoLineMm},
                                    {QString(100, 's'), 2 * kMemoLineMm}, {QString(140, 's'), 4 * kMemoLineMm}};
    for (const HistoryRowCase& c : cases) {
        RelatorioLayout layout = buildRelatorioLayout();
        layout.ppSubReport1->pipeline = std::make_shared<MemoryPipeline>(
            QStringList{"DESCRICAO_SETOR_INDUSTRIA"}, std::vector<std::vector<Value>>{{Value::text(c.setor)}});
        ppDetailBand2BeforePrint(*layout.ppSubReport1);
        EXPECT_NEAR(layout.ppSubReport1->detail.find(QStringLiteral("ppMemoDetalheSetor"))->height, c.mm, 1e-9)
            << c.setor.size();
    }
    // A row without DESCRICAO_SETOR_INDUSTRIA gives a one-line memo, unlike an empty sector, which
    // gives none.
    RelatorioLayout layout = buildRelatorioLayout();
    layout.ppSubReport1->pipeline = std::make_shared<MemoryPipeline>(
        QStringList{"OPERACAO"}, std::vector<std::vector<Value>>{{Value::text(QStringLiteral("BLOQUEIO"))}});
    ppDetailBand2BeforePrint(*layout.ppSubReport1);
    EXPECT_NEAR(layout.ppSubReport1->detail.find(QStringLiteral("ppMemoDetalheSetor"))->height, kMemoLineMm, 1e-9);
}

}  // namespace
