// Page 1 of the report over the small plant as an image: the filled boxes
// and the ticked check box stand where the layout puts them. The image is
// kept in the build folder (layout-page1.png) for a look by eye.
#include "TestDatabase.h"
#include "db/Query.h"
#include "report/ProducaoBloqueadaReport.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"
#include "reporting/BandLayout.h"
#include "reporting/PngDevice.h"
#include "reporting/ReportRun.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace est30;

namespace {

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "layout_page_image";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    return *a;
}

constexpr double kDpi = 100;
constexpr double kMargin = 6.35;

// The colour at a point given in millimetres from the printable area's top left.
QColor at(const QImage& img, double xMm, double yMm)
{
    const double px = kDpi / 25.4;
    return img.pixelColor(int((xMm + kMargin) * px), int((yMm + kMargin) * px));
}

// Dark pixels inside the frame a 4.8 x 4.5 mm check box prints (a square
// centred in its box), clear of the frame's pen.
int inkInside(const QImage& img, double leftMm, double topMm)
{
    const double side = reporting::kCheckBoxScale * 4.5, inset = 0.35;
    const double l = leftMm + (4.8 - side) / 2, t = topMm + (4.5 - side) / 2;
    int dark = 0;
    for (double y = t + inset; y < t + side - inset; y += 0.1)
        for (double x = l + inset; x < l + side - inset; x += 0.1)
            dark += at(img, x, y).lightness() < 128 ? 1 : 0;
    return dark;
}

TEST(PageImage, BoxesAndCheckBoxWhereTheLayoutPutsThem)
{
    app();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    est30::testing::TestDatabase plant(QStringLiteral("TESTE"));
    plant.loadPlantFixture();

    report::ReportCriteria criteria;
    criteria.dataProducao = {true, QDate(2024, 12, 1), QDate(2024, 12, 31)};
    const report::Assembly a = report::assembleReport(report::reportTemplateLines(), criteria);
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    db::Query q(&plant.database());
    q.setUnidirectional(true);
    report::applyAssembly(q, a);
    q.Open();
    ASSERT_FALSE(q.IsEmpty());

    int logoCalls = 0;
    report::ServerLookups server{[&] {
                                     ++logoCalls;
                                     QImage logo(310, 164, QImage::Format_RGB32);
                                     logo.fill(QColor(200, 30, 30));
                                     return logo;
                                 },
                                 [] { return QStringLiteral("TESTE"); }};
    report::ProducaoBloqueadaReport relatorio(q, &plant.database(), server);
    report::ReportHeaderSnapshot header;
    header.dataProducao = {true, QStringLiteral("01/12/2024"), QStringLiteral("31/12/2024")};
    header.exibirHistorico = true;
    relatorio.setHeader(header);

    reporting::PagePtr first;
    reporting::ReportRun run(relatorio.ppRelatorio(), [&](reporting::PagePtr page) {
        if (!first)
            first = page;
    });
    run.runToEnd();
    ASSERT_TRUE(first);
    const QImage img = reporting::renderPage(*first, kDpi);
    img.save(QStringLiteral(EST30_BINARY_DIR "/layout-page1.png"));

    EXPECT_EQ(at(img, 10, 5), QColor(200, 30, 30)) << "logo at the top left";
    EXPECT_EQ(at(img, 270.1 + 1.0, 50.5 + 0.3), QColor(215, 215, 215)) << "the EST30 box";
    EXPECT_EQ(at(img, 200, 61.4 + 2.0), QColor(230, 230, 230)) << "the first line group's band";
    // The production-date check box (row 6 of the right column) holds a
    // tick, the blocking-date one (row 5) is empty inside its frame.
    EXPECT_GT(inkInside(img, 135.7, 20.1 + 4 * 5 - 0.6), 5) << "production-date box ticked";
    EXPECT_EQ(inkInside(img, 135.7, 20.1 + 4 * 4 - 0.6), 0) << "blocking-date box clear";
    EXPECT_EQ(logoCalls, 1);
}

}  // namespace
