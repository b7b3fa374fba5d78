#include "ReportViewer.h"

#include "PagePainter.h"
#include "PageProgressBox.h"
#include "PrinterDevice.h"
#include "ReportRun.h"
#include "Units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace est30::reporting {

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(ReportDefinition* report) {
    report_ = report;
    run_.reset();
    pages_.clear();
    shown_.reset();
    current_ = -1;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::run() {
    if (!report_)
        return;
    shown_.reset();
    current_ = -1;
    setStatus(tr("Gerando a página 1..."));
    restart();
    produceUntil(1);
    showPage(0);
}

void ReportViewer::restart() {
    // Also after a print from here, which ran the report anew and took the
    // rows and totals of this run: the pages are made again from the first,
    // as the data stand now, and the shown one is replaced when next shown.
    pages_.clear();
    run_ = std::make_unique<ReportRun>(*report_, [this](PagePtr p) { pages_.append(std::move(p)); });
    try {
        run_->start();
    } catch (...) {
        // A run that failed half-way cannot be stepped again.
        run_.reset();
        throw;
    }
}

void ReportViewer::setPagesInMemory(int kept, int withoutScratch) { pages_.setLimits(kept, withoutScratch); }

bool ReportViewer::isComplete() const { return run_ && run_->finished(); }

bool ReportViewer::produceUntil(int pages) {
    if (!run_)
        return false;
    int shown = -1;
    // The End key on a report of a million lots makes some 60,000 pages:
    // the user sees them counted and may stop.
    PageProgressBox box(this, tr("Gerando a página %1..."), QStringLiteral("ProgressoPaginas"), progressDelayMs_);
    while (pages_.size() < pages && !run_->finished()) {
        if (!box.keepGoing(pages_.size() + 1) || !run_)
            break;
        try {
            if (run_->superseded())
                restart();
            run_->step();
        } catch (...) {
            // Keep the pages made so far; a broken run is never stepped again.
            run_.reset();
            showPage(pages_.size() - 1);
            throw;
        }
        const int n = pages_.size();
        // Progress for long runs, once per finished page.
        if (n != shown && n % 10 == 0 && n > 0) {
            shown = n;
            setStatus(tr("Gerando a página %1...").arg(n + 1));
        }
    }
    return pages_.size() >= pages;
}

PagePtr ReportViewer::currentPage() const { return shown_; }

void ReportViewer::showPage(int index) {
    if (pages_.empty())
        return;
    index = std::clamp(index, 0, pages_.size() - 1);
    // Read first: a page that cannot be read back leaves the shown one.
    PagePtr page = pages_.at(index);
    const bool changed = index != current_;
    current_ = index;
    shown_ = std::move(page);
    updateScrollBars();
    viewport()->update();
    refreshStatus();
    if (changed)
        emit pageChanged();
}

void ReportViewer::firstPage() { gotoPage(1); }
void ReportViewer::priorPage() { gotoPage(absolutePageNo() - 1); }
void ReportViewer::nextPage() { gotoPage(absolutePageNo() + 1); }

// After a run that failed half-way (a full disk) the pages it made can
// still be shown.
void ReportViewer::lastPage() {
    if (!run_ && pages_.empty())
        return;
    produceUntil(INT_MAX);
    showPage(pages_.size() - 1);
}

void ReportViewer::gotoPage(int page) {
    if (!run_ && pages_.empty())
        return;
    page = std::max(page, 1);
    produceUntil(page);
    showPage(page - 1);
}

void ReportViewer::setZoomSetting(ZoomSetting z) {
    zoom_ = z;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 1, 1000);
    zoom_ = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

QSizeF ReportViewer::pageSizeMm() const {
    if (PagePtr p = currentPage())
        return {p->widthMm, p->heightMm};
    return {210, 297};
}

double ReportViewer::scale() const {
    const QSizeF mm = pageSizeMm();
    const double w = std::max(1, viewport()->width() - 2 * kGap);
    const double h = std::max(1, viewport()->height() - 2 * kGap);
    switch (zoom_) {
    case ZoomSetting::PageWidth: return w / mm.width();
    case ZoomSetting::WholePage: return std::min(w / mm.width(), h / mm.height());
    case ZoomSetting::Percentage: break;
    }
    return percent_ / 100.0 * logicalDpiX() / kMmPerInch;
}

int ReportViewer::clientHeight() const { return viewport()->height(); }

void ReportViewer::updateScrollBars() {
    const QSizeF mm = pageSizeMm();
    const double s = scale();
    const int w = static_cast<int>(std::ceil(mm.width() * s)) + 2 * kGap;
    const int h = static_cast<int>(std::ceil(mm.height() * s)) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ReportViewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    PagePtr page = currentPage();
    if (!page)
        return;
    const double s = scale();
    const QSizeF px(page->widthMm * s, page->heightMm * s);
    double x = kGap - horizontalScrollBar()->value();
    if (px.width() + 2 * kGap < viewport()->width())
        x = (viewport()->width() - px.width()) / 2;
    const double y = kGap - verticalScrollBar()->value();
    p.fillRect(QRectF(QPointF(x, y), px), palette().color(QPalette::Window));
    paintPage(p, *page, s, QPointF(x, y));
}

void ReportViewer::setStatus(const QString& s) {
    if (s == status_)
        return;
    status_ = s;
    emit statusChanged(status_);
}

void ReportViewer::refreshStatus() {
    if (isComplete())
        setStatus(tr("Página %1 de %2").arg(absolutePageNo()).arg(pages_.size()));
    else
        setStatus(tr("Página %1").arg(absolutePageNo()));
}

bool ReportViewer::print() {
    if (!report_)
        return false;
    return printWithDialog(*report_, this);
}

}  // namespace est30::reporting
