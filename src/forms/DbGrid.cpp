#include "forms/DbGrid.h"

#include "data/Localizer.h"
#include "forms/Guarded.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace est30::forms {

void setUpGrid(QTableView* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid, as it leaves any control; the arrows move between
    // cells. Qt's grids keep Tab for themselves, and a keyboard user could
    // not get back to the search box.
    grid->setTabKeyNavigation(false);
    // One line per cell: a description is read whole or scrolled to, never
    // broken over lines that the row height cuts.
    grid->setWordWrap(false);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* titles = grid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    // Rows one text line high, as a database grid draws them, so a screen
    // shows as many as it can.
    QHeaderView* rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
{
    setUpGrid(this);
    fetchTimer_ = new QTimer(this);
    fetchTimer_->setSingleShot(true);
    fetchTimer_->setInterval(0);
    connect(fetchTimer_, &QTimer::timeout, this, [this] {
        if (!isVisible() || !model())
            return;
        // Sharing follows the width the rows have, which the vertical scroll
        // bar changes as well.
        if (layoutPending_ || (widths_ == ColumnWidths::Share && viewport()->width() != sharedWidth_))
            layoutColumns();
        fetchWhatShows();
    });
    // The thumb moves the rows when it is let go, as a database grid does:
    // a drag through a long result reads only where it ends.
    verticalScrollBar()->setTracking(false);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { scrollBarReleased(); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { scrollBarAction(action); });
}

void DbGrid::setModel(QAbstractItemModel* m)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(m);
    if (m) {
        // After the header's own handling of the same signals.
        connect(m, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { scheduleFetch(); });
    }
    applyColumnWidths();
}

void DbGrid::setColumnWidths(ColumnWidths mode)
{
    widths_ = mode;
    applyColumnWidths();
}

void DbGrid::setFixedColumnWidth(int column, int width)
{
    fixed_[column] = width;
    applyColumnWidths();
}

void DbGrid::applyColumnWidths()
{
    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    for (const auto& [column, width] : fixed_) {
        if (column < titles->count()) {
            titles->setSectionResizeMode(column, QHeaderView::Fixed);
            titles->resizeSection(column, width);
        }
    }
    layoutPending_ = true;
    scheduleFetch();
}

std::map<int, int> DbGrid::contentWidths()
{
    std::map<int, int> widths;
    QAbstractItemModel* m = model();
    if (!m)
        return widths;
    // The first screen: the rows from the top of the grid down to its bottom.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    const int first = std::max(0, rowAt(0));
    const int last = std::min(m->rowCount(rootIndex()), first + viewport()->height() / rowHeight + 1) - 1;
    QHeaderView* titles = horizontalHeader();
    for (int c = 0; c < m->columnCount(rootIndex()); ++c) {
        if (isColumnHidden(c) || fixed_.count(c))
            continue;
        int width = titles->sectionSizeHint(c);
        for (int r = first; r <= last; ++r)
            width = std::max(width, sizeHintForIndex(m->index(r, c, rootIndex())).width());
        widths[c] = width + (showGrid() ? 1 : 0);
    }
    return widths;
}

void DbGrid::layoutColumns()
{
    layoutPending_ = false;
    const std::map<int, int> widths = contentWidths();
    if (widths_ == ColumnWidths::Fit) {
        for (const auto& [column, width] : widths)
            setColumnWidth(column, width);
        return;
    }
    // Share: each column keeps its part of the whole, so a description still
    // gets more room than a code.
    sharedWidth_ = viewport()->width();
    int available = sharedWidth_;
    for (const auto& [column, width] : fixed_)
        if (model() && column < model()->columnCount(rootIndex()) && !isColumnHidden(column))
            available -= width;
    long long total = 0;
    for (const auto& [column, width] : widths)
        total += width;
    if (total <= 0 || available <= 0)
        return;
    int given = 0;
    int left = static_cast<int>(widths.size());
    for (const auto& [column, width] : widths) {
        const int share = --left == 0 ? available - given : static_cast<int>(width * static_cast<long long>(available) / total);
        setColumnWidth(column, std::max(1, share));
        given += share;
    }
}

void DbGrid::readToEnd()
{
    QAbstractItemModel* m = model();
    if (auto* rows = dynamic_cast<GridRows*>(m)) {
        if (rows->canReadMore())
            guarded([rows] { rows->readToEnd(); });
    } else if (m && m->canFetchMore(rootIndex())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        while (m->canFetchMore(rootIndex())) {
            const int before = m->rowCount(rootIndex());
            m->fetchMore(rootIndex());
            if (m->rowCount(rootIndex()) == before)
                break;
        }
        QApplication::restoreOverrideCursor();
    }
    updateGeometries();
}

bool DbGrid::canReadMore() const
{
    QAbstractItemModel* m = model();
    if (auto* rows = dynamic_cast<GridRows*>(m))
        return rows->canReadMore();
    return m && m->canFetchMore(rootIndex());
}

void DbGrid::readMore()
{
    QAbstractItemModel* m = model();
    if (auto* rows = dynamic_cast<GridRows*>(m))
        guarded([rows] { rows->readMore(); });
    else if (m)
        m->fetchMore(rootIndex());
}

void DbGrid::goToLastRecord(bool select)
{
    readToEnd();
    QAbstractItemModel* m = model();
    if (!m || m->rowCount(rootIndex()) == 0)
        return;
    if (select) {
        const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndexAt(0);
        setCurrentIndex(m->index(m->rowCount(rootIndex()) - 1, std::max(0, column), rootIndex()));
    }
    scrollToBottom();
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End is the last record of the result, not the last row read.
    if (action == MoveEnd && modifiers.testFlag(Qt::ControlModifier))
        readToEnd();
    return QTableView::moveCursor(action, modifiers);
}

void DbGrid::scrollBarReleased()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->sliderPosition() < bar->maximum() || !canReadMore())
        return;
    // Dragged to the bottom: the last record. The bar then settles on the
    // new bottom when it takes the released position.
    readToEnd();
    bar->setSliderPosition(bar->maximum());
}

void DbGrid::scrollBarAction(int action)
{
    if (action != QAbstractSlider::SliderToMaximum)
        return;
    readToEnd();
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->maximum());
}

void DbGrid::fetchWhatShows()
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    // By rows, not by the cells of column 0: a grid whose first column is
    // hidden reads on like any other.
    for (int step = 0; step < 1000 && canReadMore(); ++step) {
        const int last = m->rowCount(rootIndex()) - 1;
        if (last >= 0 && verticalHeader()->count() > last && rowViewportPosition(last) >= viewport()->height())
            break;
        readMore();
        if (m->rowCount(rootIndex()) == last + 1)
            break;
    }
}

void DbGrid::scheduleFetch()
{
    if (fetchTimer_)  // the base class lays out before the timer exists
        fetchTimer_->start();
}

void DbGrid::setShowsEmptyText(bool on)
{
    showsEmptyText_ = on;
    viewport()->update();
}

QString DbGrid::emptyText()
{
    return data::localizedText(QStringLiteral("scxGridNoDataInfoText"),
                               QCoreApplication::translate("DbGrid", "<No data to display>"));
}

void DbGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!showsEmptyText_ || !model() || model()->rowCount(rootIndex()) > 0)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(viewport()->rect().adjusted(4, 6, -4, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText());
}

void DbGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    layoutPending_ = true;
    scheduleFetch();
}

void DbGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    scheduleFetch();
}

void DbGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        scheduleFetch();
}

void DbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    scheduleFetch();
}

}  // namespace est30::forms
