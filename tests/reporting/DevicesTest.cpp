/*
 * Tests the report output devices: the PageStore that moves pages to a scratch file, PNG
 * rendering, printing to PDF, and the on-screen ReportViewer. Pages come from a ReportRun over
 * generated lot reports or small row reports; firstPage and allPages collect them, and
 * pageDifference compares them field by field. One QApplication is made on first use and kept for
 * the whole process. Some tests change TMPDIR, the current folder or the file size limit and
 * restore them before ending.
 */
#include "LotReport.h"
#include "PdfTools.h"
#include "ReportFixtures.h"

#include "FileSizeLimit.h"
#include "files/FileError.h"
#include "reporting/PageStore.h"
#include "reporting/PngDevice.h"
#include "reporting/PrinterDevice.h"
#include "reporting/ReportRun.h"
#include "reporting/ReportViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSignalSpy>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace est30::reporting;
using namespace est30::reporting::testing;

namespace {

// argc and argv are static because QApplication keeps referring to them; the application is
// created once, on first call, and not deleted.
QApplication& app() {
    static int argc = 1;
    static char name[] = "reporting_devices";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class Devices : public ::testing::Test {
protected:
    // Each test makes sure the application exists before it creates any widget, image or printer.
    void SetUp() override { app(); }
    // A fresh temporary folder per test, removed with the fixture.
    QTemporaryDir dir_;
};

// The callback keeps only the first page; stepping stops once one arrives or when step reports
// nothing more, so a report that makes no page gives null.
PagePtr firstPage(ReportDefinition& r) {
    PagePtr first;
    ReportRun run(r, [&](PagePtr p) {
        if (!first)
            first = p;
    });
    run.start();
    while (!first && run.step()) {
    }
    return first;
}

// The first difference between two pages, or an empty text.
std::string pageDifference(const Page& a, const Page& b) {
    if (a.number != b.number || a.widthMm != b.widthMm || a.heightMm != b.heightMm)
        return "number or size";
    if (a.shared != b.shared)
        return "shared parts";
    const DisplayGroup &x = a.content, &y = b.content;
    if (x.rects.size() != y.rects.size() || x.images.size() != y.images.size() || x.lines.size() != y.lines.size() ||
        x.texts.size() != y.texts.size())
        return "item counts";
    for (size_t i = 0; i < x.rects.size(); ++i)
        if (x.rects[i].x != y.rects[i].x || x.rects[i].y != y.rects[i].y || x.rects[i].w != y.rects[i].w ||
            x.rects[i].h != y.rects[i].h || x.rects[i].fill != y.rects[i].fill)
            return "rect " + std::to_string(i);
    for (size_t i = 0; i < x.images.size(); ++i)
        if (x.images[i].x != y.images[i].x || x.images[i].y != y.images[i].y || x.images[i].w != y.images[i].w ||
            x.images[i].h != y.images[i].h || x.images[i].image.cacheKey() != y.images[i].image.cacheKey())
            return "image " + std::to_string(i);
    for (size_t i = 0; i < x.lines.size(); ++i)
        if (x.lines[i].x1 != y.lines[i].x1 || x.lines[i].y1 != y.lines[i].y1 || x.lines[i].x2 != y.lines[i].x2 ||
            x.lines[i].y2 != y.lines[i].y2 || x.lines[i].widthPt != y.lines[i].widthPt ||
            x.lines[i].color != y.lines[i].color)
            return "line " + std::to_string(i);
    for (size_t i = 0; i < x.texts.size(); ++i)
        if (x.texts[i].font != y.texts[i].font || x.texts[i].sizePt != y.texts[i].sizePt || x.texts[i].x != y.texts[i].x ||
            x.texts[i].baseline != y.texts[i].baseline || x.texts[i].color != y.texts[i].color ||
            x.texts[i].text != y.texts[i].text)
            return "text " + std::to_string(i) + " " + y.texts[i].text.toStdString();
    if (a.outline.size() != b.outline.size())
        return "outline size";
    for (size_t i = 0; i < a.outline.size(); ++i)
        if (a.outline[i].level != b.outline[i].level || a.outline[i].title != b.outline[i].title ||
            a.outline[i].y != b.outline[i].y)
            return "outline " + std::to_string(i);
    return {};
}

// Every page of a long report with history, as the run made it.
std::vector<PagePtr> allPages(ReportDefinition& r) {
    std::vector<PagePtr> pages;
    ReportRun run(r, [&](PagePtr p) { pages.push_back(p); });
    run.runToEnd();
    return pages;
}

TEST_F(Devices, PagesSentToTheScratchFileComeBackAsTheyWere) {
    // 1500 lots with seven history entries each are expected to give more than 40 pages, enough
    // that most must leave memory.
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(1500), std::make_shared<GeneratedHistory>(7));
    const std::vector<PagePtr> pages = allPages(*lr.report);
    ASSERT_GT(pages.size(), 40u);
    // At most 4 pages are held in memory; the rest go to a scratch file in dir_.
    PageStore store(4, dir_.path());
    for (const PagePtr& p : pages)
        store.append(p);
    EXPECT_EQ(store.size(), int(pages.size()));
    EXPECT_LE(store.pagesInMemory(), 4);
    // Unlinked at once: nothing is left in the folder, even while in use.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The end, the start, then every page: most come back from the file.
    std::vector<int> order = {int(pages.size()) - 1, 0, int(pages.size()) / 2};
    for (int i = 0; i < int(pages.size()); ++i)
        order.push_back(i);
    for (int i : order) {
        const PagePtr back = store.at(i);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(pageDifference(*pages[size_t(i)], *back), "") << "page " << i + 1;
    }
    EXPECT_LE(store.pagesInMemory(), 4);
    // Indexes outside 0 to size-1 give null rather than a page.
    EXPECT_FALSE(store.at(-1));
    EXPECT_FALSE(store.at(store.size()));
}

TEST_F(Devices, WithoutRoomForTheScratchFileThePagesStayInMemory) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(300));
    const std::vector<PagePtr> pages = allPages(*lr.report);
    // The scratch folder does not exist, so appending still succeeds and every page is kept in
    // memory, where at returns the very pointers appended.
    PageStore store(2, dir_.filePath("no such folder"));
    for (const PagePtr& p : pages)
        store.append(p);
    EXPECT_EQ(store.pagesInMemory(), int(pages.size()));
    for (int i = 0; i < store.size(); ++i)
        EXPECT_EQ(store.at(i), pages[size_t(i)]);
}

// The folders of the preview scratch files this process has open.
QStringList openScratchFolders() {
    QStringList folders;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString to = fd.symLinkTarget();
        if (QFileInfo(to).fileName().startsWith(QStringLiteral(".est30-")))
            folders << QFileInfo(to).absolutePath();
    }
    return folders;
}

TEST_F(Devices, ATemporaryFolderThatIsNoneSendsTheScratchFileToTmp) {
    // Qt reads a TMPDIR that names nothing as an empty path: the scratch
    // file went to the host's current folder (a user's documents, a share).
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(300));
    const std::vector<PagePtr> pages = allPages(*lr.report);
    // "current" becomes the working folder, "tmp" is a usable TMPDIR, and "a file" is a TMPDIR
    // that is a file rather than a folder.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("current"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tmp"));
    QFile file(dir_.filePath("a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Compared in canonical form, since /tmp may be a link.
    const QString tmp = QFileInfo(QStringLiteral("/tmp")).canonicalFilePath();
    // Only an existing folder is used as given; a missing path, a file or an empty value must all
    // fall back to /tmp.
    const struct {
        const char* name;
        QString tmpdir;
        QString expected;
    } cases[] = {
        {"a folder", dir_.filePath("tmp"), dir_.filePath("tmp")},
        {"nothing", dir_.filePath("no such folder"), tmp},
        {"a file", dir_.filePath("a file"), tmp},
        {"an empty name", QString(), tmp},
    };
    // Both the value and whether it was set are saved, so an unset TMPDIR is unset again
    // afterwards rather than left empty.
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QString savedCurrent = QDir::currentPath();
    // With the working folder set to "current", a scratch file placed in the working folder would
    // show up there and fail the comparison.
    ASSERT_TRUE(QDir::setCurrent(dir_.filePath("current")));
    for (const auto& c : cases) {
        qputenv("TMPDIR", QFile::encodeName(c.tmpdir));
        // No folder is passed, so the store picks its folder from TMPDIR.
        PageStore store(2);
        for (const PagePtr& p : pages)
            store.append(p);
        EXPECT_LE(store.pagesInMemory(), 2) << "TMPDIR names " << c.name;
        // Exactly one scratch folder must be open; each case's store is destroyed at the end of
        // its iteration, so only the current one counts.
        EXPECT_EQ(openScratchFolders().join(' ').toStdString(), QFileInfo(c.expected).canonicalFilePath().toStdString())
            << "TMPDIR names " << c.name;
    }
    // Restored here, after every case.
    QDir::setCurrent(savedCurrent);
    if (hadTmpdir)
        qputenv("TMPDIR", savedTmpdir);
    else
        qunsetenv("TMPDIR");
}

TEST_F(Devices, AScratchFileThatStopsTakingPagesEndsTheRunAtTheMemoryLimit) {
    // The preview runs in the host: without room on disk, its pages may not
    // take the host's memory without end. The pages made stay readable.
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(1500), std::make_shared<GeneratedHistory>(7));
    // The same long report as above, so the memory bound of 12 is reached well before the pages
    // run out.
    const std::vector<PagePtr> pages = allPages(*lr.report);
    ASSERT_GT(pages.size(), 40u);
    struct Case {
        const char* name;
        QString folder;
        rlim_t sizeLimit;  // a full disk some pages in; RLIM_INFINITY: none
        int reason;
    };
    const Case cases[] = {
        {"no folder for it", dir_.filePath("no such folder"), RLIM_INFINITY, ENOENT},
        {"full some pages in", dir_.path(), 32 * 1024, EFBIG},
    };
    for (const Case& c : cases) {
        PageStore store(4, c.folder);
        // The 12 is the bound that pagesInMemory is checked against at the end of each case.
        store.setLimits(4, 12);
        est30::test::FileSizeLimit limit(c.sizeLimit);
        ASSERT_TRUE(limit.isSet());
        QString message;
        try {
            for (const PagePtr& p : pages)
                store.append(p);
        } catch (const est30::files::FileError& e) {
            message = QString::fromUtf8(e.what());
        }
        // Lifted before any check, so reading pages back and the next case are not held to the
        // limit.
        limit.lift();

        ASSERT_FALSE(message.isEmpty()) << c.name << ": every page was kept";
        EXPECT_TRUE(message.contains(c.folder)) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(c.reason)))) << c.name << ": " << message.toStdString();
        // The message must carry the number of pages kept, between spaces: with 17 pages stored it
        // must contain " 17 ".
        EXPECT_TRUE(message.contains(QString(" %1 ").arg(store.size()))) << c.name << ": " << message.toStdString();
        EXPECT_LT(store.size(), int(pages.size())) << c.name;
        // Every page made comes back; those on disk leave memory again.
        for (int i = store.size() - 1; i >= 0; --i) {
            const PagePtr back = store.at(i);
            ASSERT_TRUE(back) << c.name << ": page " << i + 1;
            EXPECT_EQ(pageDifference(*pages[size_t(i)], *back), "") << c.name << ": page " << i + 1;
        }
        // The limit, the page that went past it and the one read back last.
        EXPECT_LE(store.pagesInMemory(), 12 + 2) << c.name;
    }
}

TEST_F(Devices, PngOfAPageShowsItsLinesBoxesAndText) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(40));
    PagePtr page = firstPage(*lr.report);
    ASSERT_TRUE(page);
    const QString file = dir_.filePath("page1.png");
    // Written at 100 dpi, so the page of 297.1 by 210.1 mm should be about 1170 by 827 pixels.
    writePng(*page, file, 100);
    QImage img(file);
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(img.width(), 297.1 / 25.4 * 100, 1);
    EXPECT_NEAR(img.height(), 210.1 / 25.4 * 100, 1);
    // Converts millimetres to pixels at 100 dpi: 50 mm becomes pixel 196.
    auto px = [&](double xMm, double yMm) { return img.pixelColor(int(xMm / 25.4 * 100), int(yMm / 25.4 * 100)); };
    // The full-width rule at 17.7 mm below the top margin is dark across the page.
    int dark = 0;
    // Samples x from 10 to 280 mm every 5 mm, 55 points, of which more than 50 must be dark.
    for (double x = 10; x < 285; x += 5)
        dark += px(x, 6.35 + 17.7).lightness() < 128;
    EXPECT_GT(dark, 50);
    // The grey box behind "EST30" and the light grey band of the line group.
    EXPECT_EQ(px(6.35 + 271, 6.35 + 51).red(), 215);
    EXPECT_EQ(px(6.35 + 200, 6.35 + 61.4 + 2.5).red(), 230);
    // Somewhere in the title's box there is ink.
    int ink = 0;
    // 120 columns by 10 rows of samples, every 0.5 mm; more than 10 dark ones count as ink.
    for (double x = 230; x < 290; x += 0.5)
        for (double y = 6.35 + 11; y < 6.35 + 16; y += 0.5)
            ink += px(x, y).lightness() < 100;
    EXPECT_GT(ink, 10);
}

TEST_F(Devices, PngShowsNoInkInTheNextColumn) {
    // The description is longer than its column; the next column is empty on
    // this row, and the picture must show it empty.
    auto r = simpleReport(rows({"CAMARA", "ENDERECO"}, {{txt("5 - Câmara de Sequestro SIF Bloco Norte"), txt("")}}),
                          "CAMARA");
    r->page = PageSetup::a4Landscape();
    // The first detail item is hidden, leaving only the two fields placed here, side by side at
    // 81.5 and 113.0 mm.
    r->detail.items().front()->visible = false;
    r->detail.field("CAMARA", 81.5, 0, 30.7, 3.2, {"Arial", 7});
    r->detail.field("ENDERECO", 113.0, 0, 23.5, 3.2, {"Arial", 7});
    PagePtr page = firstPage(*r);
    ASSERT_TRUE(page);
    const double dpi = 300;
    const QImage img = renderPage(*page, dpi);
    auto inkIn = [&](double fromMm, double toMm) {
        // The row starts below the top margin and the page header and is 3.2 mm tall, the fields'
        // height.
        const double top = r->page.marginTop + r->pageHeader.height;
        int ink = 0;
        // Steps of 0.05 mm are about 0.6 pixels at 300 dpi, so every pixel in the area is sampled
        // at least once.
        for (double x = fromMm; x < toMm; x += 0.05)
            for (double y = top; y < top + 3.2; y += 0.05)
                ink += img.pixelColor(int((r->page.marginLeft + x) / 25.4 * dpi), int(y / 25.4 * dpi)).lightness() < 160;
        return ink;
    };
    EXPECT_GT(inkIn(81.5, 112.2), 100);  // the description itself
    // The address column, from 113.0 to 136.5 mm, must have no pixel darker than the threshold.
    EXPECT_EQ(inkIn(113.0, 136.5), 0);
}

TEST_F(Devices, PrinterPrintsThePageRangeWithTheJobName) {
    std::vector<std::vector<est30::db::Value>> data;
    // 120 rows, which print as three pages.
    for (int i = 1; i <= 120; ++i)
        data.push_back({txt(QString("row %1").arg(i))});
    auto r = simpleReport(rows({"NAME"}, data), "NAME");
    r->pageHeader.label("Produção", 60, 0, 40, 5, {"Arial", 10, true, false});
    ReportItem& logo = r->pageHeader.add(ItemKind::Image, "logo", 110, 0, 20, 8);
    logo.picture = QImage(40, 16, QImage::Format_RGB32);
    logo.picture.fill(QColor(0, 110, 50));
    struct Case {
        int from, to, pages;
    };
    // from and to are page numbers and 0 leaves that end open: {3, 0} prints page 3 to the end,
    // one page, and {0, 0} all three.
    for (const Case& c : {Case{0, 0, 3}, Case{2, 2, 1}, Case{3, 0, 1}, Case{2, 0, 2}, Case{1, 2, 2}}) {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, *r);
        const QString file = dir_.filePath(QString("printed-%1-%2.pdf").arg(c.from).arg(c.to));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // setUpPrinter is expected to name the print job "Report".
        EXPECT_EQ(printer.docName(), "Report");
        // printReport returns the number of pages printed, and the PDF must hold that many.
        EXPECT_EQ(printReport(*r, printer, c.from, c.to), c.pages);
        EXPECT_EQ(pdfPageCount(file), c.pages) << c.from << "-" << c.to;
        // The printed words are text, in the fonts' glyphs, not outlines:
        // a print to file reads as the page shows, and a page weighs a few
        // kilobytes, not hundreds.
        const int first = c.from ? c.from : 1;
        const QString text = pdfText(file);
        // The first row printed is checked: from page 2 the formula gives 2 * 53 - 52 = row 54,
        // and with from 0 it starts at row 1.
        EXPECT_TRUE(text.contains(QString("row %1\n").arg(first * 53 - 52))) << text.toStdString();
        // The header text and the page header label appear once on each printed page.
        EXPECT_EQ(text.count("HEADER"), c.pages);
        EXPECT_EQ(text.count("Produção"), c.pages);
        // For three pages the PDF must stay under 130000 bytes.
        EXPECT_LT(QFileInfo(file).size(), 100000 + 10000 * c.pages);
        // The logo as it is, not as a JPEG with its smudges.
        const ToolResult images = runTool("pdfimages", {"-list", file});
        EXPECT_TRUE(images.out.contains(" image ")) << images.out.toStdString();
        EXPECT_FALSE(images.out.contains("jpeg")) << images.out.toStdString();
    }
}

// A file that the user's stop must leave as it was, and its folder.
struct EarlierFile {
    explicit EarlierFile(const QString& path) : path(path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("the earlier file");
    }
    QString contents() const {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    QStringList folder() const { return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden); }
    QString path;
};

TEST_F(Devices, APrintStoppedByTheUserLeavesTheFileAsItWas) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(3000));
    const EarlierFile earlier(dir_.filePath("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *lr.report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(earlier.path);
    int asked = 0, lastPage = 0;
    // The callback gets the page reached and returns whether to go on; it says stop on its 40th
    // call, and a stopped print returns -1.
    EXPECT_EQ(printReport(*lr.report, printer, 0, 0, [&](int page) {
                  lastPage = page;
                  return ++asked < 40;
              }),
              -1);
    EXPECT_GT(lastPage, 1) << "asked with the page reached";
    EXPECT_EQ(earlier.contents(), "the earlier file");
    EXPECT_EQ(earlier.folder(), QStringList{"printed.pdf"}) << "no part file left";
    // The printer must still point at the user's file, not at any other file used during the
    // print.
    EXPECT_EQ(printer.outputFileName(), earlier.path);
}

TEST_F(Devices, ALongPrintShowsThePageReachedAndEscStopsIt) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(60000));
    const EarlierFile earlier(dir_.filePath("printed.pdf"));
    QWidget window;
    window.show();
    // Runs once the print dialog's own event loop is going: it types the output file name and
    // accepts the dialog.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(name);
        name->setText(earlier.path);
        dialog->accept();
    });
    QString label;
    QTimer esc;
    // Every 20 ms looks for the progress box under the window; the first time it is visible its
    // label is kept and Esc is pressed, and only once.
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (auto* box = window.findChild<QProgressDialog*>(QStringLiteral("ProgressoImpressao"));
            box && box->isVisible() && label.isEmpty()) {
            label = box->labelText();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    esc.start(20);
    // printWithDialog returns false when the print is stopped.
    EXPECT_FALSE(printWithDialog(*lr.report, &window, 0));
    esc.stop();
    EXPECT_TRUE(label.startsWith("Imprimindo a página ")) << label.toStdString();
    // The progress box must be gone once the print ends.
    EXPECT_TRUE(window.findChildren<QProgressDialog*>().isEmpty());
    EXPECT_EQ(earlier.contents(), "the earlier file");
    EXPECT_EQ(earlier.folder(), QStringList{"printed.pdf"});
}

class Viewer : public Devices {
protected:
    // Every Viewer test starts with a 200-row report, four pages, shown in an 800 by 600 viewer.
    void SetUp() override {
        Devices::SetUp();
        std::vector<std::vector<est30::db::Value>> data;
        for (int i = 1; i <= 200; ++i)
            data.push_back({txt(QString("row %1").arg(i))});
        report_ = simpleReport(rows({"NAME"}, data), "NAME");
        view_ = std::make_unique<ReportViewer>();
        view_->resize(800, 600);
        view_->show();
        view_->setReport(report_.get());
    }
    std::shared_ptr<ReportDefinition> report_;
    std::unique_ptr<ReportViewer> view_;
};

// run shows page 1 as soon as it is made, without producing the others.
TEST_F(Viewer, ShowsTheFirstPageBeforeTheRestIsProduced) {
    QSignalSpy pages(view_.get(), &ReportViewer::pageChanged);
    QSignalSpy status(view_.get(), &ReportViewer::statusChanged);
    view_->run();
    EXPECT_EQ(view_->absolutePageNo(), 1);
    EXPECT_EQ(view_->pagesProduced(), 1);
    EXPECT_FALSE(view_->isComplete());
    EXPECT_EQ(pages.count(), 1);
    EXPECT_GE(status.count(), 1);
    // While the run is incomplete the status gives no total.
    EXPECT_EQ(view_->status(), "Página 1");
}

TEST_F(Viewer, PagesForwardBackAndToTheEnds) {
    view_->run();
    struct Step {
        std::function<void(ReportViewer&)> action;
        int page;
    };
    // Paging is clamped at both ends: next on page 4 stays on 4, prior on page 1 stays on 1,
    // gotoPage(99) goes to 4 and gotoPage(-5) to 1.
    const std::vector<Step> steps = {
        {[](ReportViewer& v) { v.nextPage(); }, 2},  {[](ReportViewer& v) { v.nextPage(); }, 3},
        {[](ReportViewer& v) { v.priorPage(); }, 2}, {[](ReportViewer& v) { v.lastPage(); }, 4},
        {[](ReportViewer& v) { v.nextPage(); }, 4},  {[](ReportViewer& v) { v.firstPage(); }, 1},
        {[](ReportViewer& v) { v.priorPage(); }, 1}, {[](ReportViewer& v) { v.gotoPage(3); }, 3},
        {[](ReportViewer& v) { v.gotoPage(99); }, 4}, {[](ReportViewer& v) { v.gotoPage(-5); }, 1}};
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].action(*view_);
        EXPECT_EQ(view_->absolutePageNo(), steps[i].page) << "step " << i;
        ASSERT_TRUE(view_->currentPage());
        EXPECT_EQ(view_->currentPage()->number, steps[i].page);
    }
    // lastPage ran the report to its end, so the total is known and shown.
    EXPECT_TRUE(view_->isComplete());
    EXPECT_EQ(view_->status(), "Página 1 de 4");
}

TEST_F(Viewer, PagingToTheEndOfALongReportKeepsAFewPagesInMemory) {
    // A plant's report of a million lots has some 60,000 pages of 23 KB.
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(12000));
    view_->setReport(lr.report.get());
    view_->run();
    const QStringList first = view_->currentPage()->texts();
    view_->lastPage();
    ASSERT_GT(view_->pagesProduced(), 300);
    // At most 256 pages may be held in memory however many are produced.
    EXPECT_LE(view_->pagesInMemory(), 256);
    const int last = view_->absolutePageNo();
    EXPECT_EQ(view_->currentPage()->number, last);
    view_->firstPage();
    EXPECT_EQ(view_->currentPage()->texts(), first);
    // With 400 pages this goes to page 200 and the status reads "Página 200 de 400".
    view_->gotoPage(last / 2);
    EXPECT_EQ(view_->currentPage()->number, last / 2);
    EXPECT_EQ(view_->status(), QString("Página %1 de %2").arg(last / 2).arg(last));
}

TEST_F(Viewer, ALongRunShowsThePageReachedAndEscStopsItThere) {
    LotReport lr = makeLotReport(std::make_shared<GeneratedLots>(60000));
    view_->setReport(lr.report.get());
    view_->run();
    // A delay of 0 makes the progress box show as soon as a long page run starts.
    view_->setProgressDelay(0);
    // Esc on the box as soon as it shows, as the user would press it.
    QString label;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        // Searches all top-level widgets, so the box is found wherever the viewer creates it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible() && label.isEmpty()) {
                label = box->labelText();
                QTest::keyClick(box, Qt::Key_Escape);
            }
    });
    esc.start(20);
    view_->lastPage();
    esc.stop();
    EXPECT_TRUE(label.startsWith("Gerando a página ")) << label.toStdString();
    EXPECT_FALSE(view_->isComplete());
    const int reached = view_->absolutePageNo();
    // The viewer stays on the last page made when Esc was pressed, and the status gives no total.
    EXPECT_EQ(reached, view_->pagesProduced());
    EXPECT_EQ(view_->status(), QString("Página %1").arg(reached));
    EXPECT_TRUE(view_->findChildren<QProgressDialog*>().isEmpty());
    // The next End goes on from there to the end.
    view_->setProgressDelay(60000);
    view_->lastPage();
    EXPECT_TRUE(view_->isComplete());
    EXPECT_GT(view_->absolutePageNo(), reached);
}

TEST_F(Viewer, ZoomSettingsScaleThePage) {
    view_->run();
    const int w = view_->viewport()->width(), h = view_->viewport()->height();
    // kGap is left on each side of the page.
    const double gap = 2 * ReportViewer::kGap;
    view_->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    // Page width: pixels per millimetre are the viewport width less both gaps over 210.1 mm; a 780
    // pixel viewport with gaps of 10 gives 760 / 210.1, about 3.62.
    EXPECT_NEAR(view_->scale(), (w - gap) / 210.1, 1e-9);
    EXPECT_GT(view_->verticalScrollBar()->maximum(), 0);
    view_->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    // Whole page takes the smaller of the width and height scales, so all 297.1 mm of height fit
    // too.
    EXPECT_NEAR(view_->scale(), std::min((w - gap) / 210.1, (h - gap) / 297.1), 1e-9);
    view_->setZoomPercentage(100);
    const double at100 = view_->scale();
    view_->setZoomPercentage(50);
    // Halving the percentage halves the scale, and the setting becomes Percentage.
    EXPECT_NEAR(view_->scale() * 2, at100, 1e-9);
    EXPECT_EQ(view_->zoomSetting(), ReportViewer::ZoomSetting::Percentage);
    // The page is drawn: the grabbed viewport has white paper on the dark background.
    const QImage shot = view_->viewport()->grab().toImage();
    // A point in the middle, kGap + 5 pixels down, lies on the page and must differ from the
    // top-left corner, which is background.
    EXPECT_NE(shot.pixelColor(shot.width() / 2, ReportViewer::kGap + 5), shot.pixelColor(2, 2));
}

}  // namespace

namespace {

TEST_F(Viewer, AFailingRunIsDroppedNotSteppedAgain) {
    // The 120th row fails while its band is prepared: page 1 is shown, paging on
    // reports the failure once and then stays on the pages that exist.
    int rowsSeen = 0;
    // The 120th call to the detail hook throws, after page 1 has already been shown.
    report_->detail.beforePrint = [&]() {
        if (++rowsSeen == 120)
            throw std::runtime_error("row 120 failed");
    };
    view_->run();
    EXPECT_EQ(view_->absolutePageNo(), 1);
    // The failure reaches the caller of lastPage once; the viewer stays on the pages already made.
    EXPECT_THROW(view_->lastPage(), std::runtime_error);
    const int reached = view_->absolutePageNo();
    EXPECT_GE(reached, 1);
    EXPECT_FALSE(view_->isComplete());
    view_->nextPage();  // no crash, nothing more to produce
    EXPECT_EQ(view_->absolutePageNo(), reached);

    // A failure while the run starts leaves the viewer ready for a fresh run.
    report_->beforePrint = []() { throw std::runtime_error("start failed"); };
    EXPECT_THROW(view_->run(), std::runtime_error);
    // After a failed start, paging must not throw.
    view_->gotoPage(2);
    // Both hooks are cleared, so the fresh run goes through to the end.
    report_->beforePrint = nullptr;
    report_->detail.beforePrint = nullptr;
    view_->run();
    view_->lastPage();
    EXPECT_TRUE(view_->isComplete());
}

}  // namespace
