#pragma once
// One production of a report: reads the pipeline row by row and hands out
// finished pages one at a time, so a viewer shows page 1 before the last row
// is read and a file device keeps no more than the page being written.
#include "BandLayout.h"
#include "DisplayList.h"
#include "ReportDefinition.h"

#include <functional>
#include <memory>
#include <vector>

namespace est30::reporting {

class ReportRun {
public:
    using PageHandler = std::function<void(PagePtr)>;

    ReportRun(ReportDefinition& report, PageHandler onPage);
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Runs the report's before-print handler and opens the pipeline.
    void start();
    // Prints one row (with the group breaks before it), or the end of the
    // report. Returns false once the last page has been handed out.
    bool step();
    void runToEnd();

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    // Another run of the same report started since this one (a print from
    // the preview): stepping this one on would read the other's rows.
    bool superseded() const { return started_ && serial_ != def_.runSerial; }
    int pagesProduced() const { return pagesDone_; }
    long long rowsRead() const { return rows_; }

private:
    void resetItems(ReportDefinition& def);
    void accumulate(std::vector<ReportItem*>& calcs, const RowContext& ctx);
    RowContext context(const Pipeline* pipeline, const std::vector<db::Value>* row) const;
    void readRow(std::vector<db::Value>& row);
    void ensurePage();
    void newPage();
    void finishPage();
    // Whether a band stays with the next one when that one opens a new page:
    // a header does; so does a row that heads its child report, which may
    // stay behind, though, when it began the page.
    enum class Keep { No, Header, Row };
    void printBand(Band& band, const RowContext& ctx, double x = 0, const OutlineEntry* outline = nullptr,
                   Keep keep = Keep::No);
    void place(LaidOutBand& lb, double height, double x, const OutlineEntry* outline, Keep keep);
    void placeTall(DisplayGroup g, double height, double x);
    // Moves the last row (and what follows it) to a new page when a band of
    // `height` fits below it there; false when it stays.
    bool pullLastRow(double height);
    void printSubReport(ReportItem& item, double x);
    void groupHeader(int g);
    void groupFooter(int g);
    void finish();
    std::shared_ptr<DisplayGroup> fixedPart(Band& band, const RowContext& ctx, LaidOutBand& lb,
                                            std::shared_ptr<DisplayGroup>& cache, double y);

    ReportDefinition& def_;
    PageHandler onPage_;
    std::shared_ptr<Page> page_;
    double y_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    int pagesDone_ = 0;
    // Sizes of the last page: the next one is much the same, so its lists
    // are allocated once instead of growing item by item.
    size_t lastTexts_ = 0, lastLines_ = 0;
    long long rows_ = 0;
    bool started_ = false;
    bool finished_ = false;
    quint64 serial_ = 0;
    std::vector<db::Value> cur_, prev_;
    std::vector<int> groupFields_;
    std::vector<ReportItem*> calcs_;
    std::shared_ptr<DisplayGroup> headerFixed_, footerFixed_;

    // Bands that head the next one (group headers, a row with a child
    // report, the child's title), placed on this page since the last other
    // band: when the band they head opens a new page, they move there with it.
    // The page's lists as they were at a point, and the y there: what was
    // placed since can be taken back or moved on.
    struct PageMark {
        double top = 0;
        size_t rects = 0, images = 0, lines = 0, texts = 0, outlineEntries = 0;
    };
    PageMark markHere() const;
    struct Held {
        DisplayGroup group;  // from the band's top left
        double height = 0, x = 0;
        bool hasOutline = false;
        OutlineEntry outline;
        bool row = false;
        PageMark before;  // the page as it was before the band
    };
    std::vector<Held> held_;
    // The title of the child report whose rows are being printed, when it
    // heads every page they run on to (ReportDefinition::repeatTitle).
    struct RepeatedTitle {
        Band* band = nullptr;
        RowContext ctx;
        double x = 0;
    };
    RepeatedTitle repeatTitle_;
    // Where the last detail row began (with the headers held above it), for
    // the first group footer after it; markRow_ and pullRow_ tell place()
    // which band it is placing.
    struct RowMark {
        bool set = false;
        int page = 0;
        PageMark at;
    };
    RowMark lastRow_;
    bool markRow_ = false, pullRow_ = false;
};

}  // namespace est30::reporting
