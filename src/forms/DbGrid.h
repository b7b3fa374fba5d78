#pragma once
// The module's data grid, one set-up for every grid: read-only rows picked
// whole, bold clickable titles, each cell on one line, columns sized to
// their field (the title and the first screen of rows) with sideways
// scrolling when they do not fit, or sharing the grid's width. Rows come as
// the grid shows them, whatever column is hidden; Ctrl+End and the scroll
// bar's bottom go to the last record.
#include <QTableView>

#include <map>

class QTimer;

namespace est30::forms {

// A model whose rows a DbGrid reads as it shows them. Qt's own views fetch
// more when a cell of column 0 comes into view, which never happens while
// that column is hidden; the grid asks by rows instead, through here (the
// model's canFetchMore stays false so that views do not fetch on their own).
class GridRows {
public:
    virtual ~GridRows() = default;
    virtual bool canReadMore() const = 0;
    // Reads the next rows and announces them.
    virtual void readMore() = 0;
    // Reads to the end of the result (the last record).
    virtual void readToEnd() = 0;
};

// Title font, one line per cell, row selection: for grids that are not a
// DbGrid (a window with a plain table of its own) as well.
void setUpGrid(QTableView* grid);

class DbGrid : public QTableView {
    Q_OBJECT

public:
    explicit DbGrid(QWidget* parent = nullptr);

    enum class ColumnWidths {
        Fit,    // each column as wide as its title and the first screen of rows
        Share,  // those widths scaled so the columns fill the grid's width
    };
    void setColumnWidths(ColumnWidths mode);
    ColumnWidths columnWidths() const { return widths_; }
    // A column that keeps this width in either mode (the tick column).
    void setFixedColumnWidth(int column, int width);

    // Sizes the columns now, as the mode says.
    void layoutColumns();
    // Reads to the last record and shows it; with `select`, makes it current.
    void goToLastRecord(bool select);

    // An empty grid says so ("<No data to display>", or the localizer
    // file's text for it); off by default.
    void setShowsEmptyText(bool on);
    static QString emptyText();

    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void readToEnd();
    bool canReadMore() const;
    void readMore();
    // Asks for more rows while the last one there is shows on screen.
    void fetchWhatShows();
    void scheduleFetch();
    void applyColumnWidths();
    // Title and first-screen width of each shown column that is not fixed.
    std::map<int, int> contentWidths();
    void scrollBarReleased();
    void scrollBarAction(int action);

    ColumnWidths widths_ = ColumnWidths::Fit;
    std::map<int, int> fixed_;
    bool showsEmptyText_ = false;
    QTimer* fetchTimer_ = nullptr;
    bool layoutPending_ = true;
    int sharedWidth_ = -1;  // the viewport width the shared columns fill
};

}  // namespace est30::forms
