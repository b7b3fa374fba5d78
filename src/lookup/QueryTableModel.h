#pragma once
// A table model over an open forward-only Query that reads rows only as the
// view asks for them and keeps a bounded number of them (RowCache), so a
// grid over a million rows shows its first page at once and can still go to
// the last row with its memory flat. View columns map onto result columns
// (a grid with fixed columns binds them by name); one view column may be a
// check box over a 0/1 result column, edited in a local copy only.
#include "db/Value.h"
#include "forms/DbGrid.h"
#include "lookup/RowCache.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>

#include <functional>
#include <optional>
#include <vector>

namespace est30::db {
class Query;
}

namespace est30::lookup {

class QueryTableModel : public QAbstractTableModel, public forms::GridRows {
    Q_OBJECT

public:
    // The query is made forward-only here; set its text and open it later.
    explicit QueryTableModel(db::Query& query, QObject* parent = nullptr);

    // Rows read per step when the view scrolls past the last one; takes
    // effect at the next reload.
    void setBatchSize(int rows);

    // Call after the query was opened, closed or its text changed: the
    // first rows are read at once.
    void reload();
    // The grid's reading (GridRows): the next rows, or on to the end of the
    // result (Ctrl+End), every row then counted and only a few kept, with
    // the wait cursor. A failure propagates.
    bool canReadMore() const override;
    void readMore() override;
    void readToEnd() override;
    // readToEnd with a failure reported, not thrown.
    void fetchToEnd();

    // viewColumn -> result column (-1: bound to nothing). Empty: identity.
    void setColumnMap(std::vector<int> map);
    void setCheckColumn(int viewColumn) { checkColumn_ = viewColumn; }
    void setHeaderText(int viewColumn, const QString& text);
    // Font colour per row (the grids colour inactive rows).
    void setRowForeground(std::function<QColor(int row)> f) { foreground_ = std::move(f); }
    // Numbers follow this locale's decimal separator; the default locale's
    // (the user's regional settings) until one is set.
    void setLocale(const QLocale& locale) { locale_ = locale; }

    int resultColumn(int viewColumn) const;
    // The value as the column's own type (dates come back as date-times),
    // with the local ticks applied. Null for a row that cannot be read (the
    // failure is reported once the paint is over).
    db::Value value(int row, int resultColumn) const;
    // The value as the grid shows it (CellText).
    QString text(int row, int resultColumn) const;
    // The same for the dialogs' own logic: a failure to read propagates.
    db::Value readValue(int row, int resultColumn);
    QString readText(int row, int resultColumn);
    bool readChecked(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Ticks of the check column, in the local copy only.
    void setChecked(int row, bool on);
    bool isChecked(int row) const;
    enum class Ticks { All, None, Invert };
    // Ticks every row of the result (read to the end first); a failure to
    // read propagates.
    void tickAll(Ticks how);

    // True when the result has at least `rows` rows (reads no further).
    bool hasRows(int rows);
    const RowCache& cache() const { return cache_; }

private:
    void growTo(int rows);
    // The result, read again, ended before rows the grid shows: they go.
    void dropVanishedRows();
    void dropVanishedRowsLater() const;
    // A row of the result, or null when it cannot be read (the failure is
    // reported once, not once per paint).
    const RowCache::Row* rowAt(int row) const;
    int tickOf(int row) const;
    db::Value valueIn(const RowCache::Row* r, int row, int resultColumn) const;
    static bool isTick(const db::Value& v);

    static constexpr int kBatch = 256;  // about ten screens of rows

    db::Query& query_;
    int batch_ = kBatch;
    mutable RowCache cache_;
    int rows_ = 0;
    std::vector<int> map_;
    std::vector<QString> headers_;
    int checkColumn_ = -1;
    std::vector<signed char> ticks_;  // -1: as read; 0 or 1: ticked locally
    mutable bool failed_ = false;     // until the next reload
    bool resetting_ = false;          // while announcing a reset or an insert
    std::function<QColor(int)> foreground_;
    std::optional<QLocale> locale_;
};

}  // namespace est30::lookup
