#pragma once
// The screen device: shows the pages of an attached report one at a time,
// producing them only as far as the user pages, with zoom and scroll bars.
#include "DisplayList.h"
#include "PageStore.h"

#include <QAbstractScrollArea>
#include <memory>
#include <vector>

namespace est30::reporting {

class ReportDefinition;
class ReportRun;

class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Attaches a report (not owned); nothing is produced until run().
    void setReport(ReportDefinition* report);
    ReportDefinition* report() const { return report_; }

    // Produces the report anew and shows its first page; the rest of the
    // pages are produced as the user reaches them.
    void run();
    bool isComplete() const;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Pages outside the report go to the nearest one there is.
    void gotoPage(int page);
    int absolutePageNo() const { return current_ + 1; }  // 0 before a run
    int pagesProduced() const { return pages_.size(); }
    // Pages held in memory; the others wait in a scratch file.
    int pagesInMemory() const { return pages_.pagesInMemory(); }
    PagePtr currentPage() const;

    ZoomSetting zoomSetting() const { return zoom_; }
    void setZoomSetting(ZoomSetting z);
    int zoomPercentage() const { return percent_; }
    void setZoomPercentage(int percent);
    // Device pixels per millimetre at the current zoom.
    double scale() const;

    // Space around the page, in pixels.
    static constexpr int kGap = 30;
    int clientHeight() const;

    QString status() const { return status_; }

    // Prints through the print dialog; false when cancelled.
    bool print();

    // Producing pages for longer than this shows a modal box with the page
    // reached and "Cancelar", which stops where it is (the next paging
    // goes on from there).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }
    // How many pages stay in memory, with a scratch file and without one
    // (tests make them small).
    void setPagesInMemory(int kept, int withoutScratch);

signals:
    void pageChanged();
    void statusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool produceUntil(int pages);
    void restart();
    void showPage(int index);
    void updateScrollBars();
    void setStatus(const QString& s);
    void refreshStatus();
    QSizeF pageSizeMm() const;

    ReportDefinition* report_ = nullptr;
    std::unique_ptr<ReportRun> run_;
    PageStore pages_;
    PagePtr shown_;  // the page at current_
    int current_ = -1;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QString status_;
    int progressDelayMs_ = 500;
};

}  // namespace est30::reporting
