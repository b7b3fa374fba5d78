#pragma once
// A table model over an open Query that fetches rows only as the view asks
// for them, so a grid over a million rows shows its first page at once.
// View columns map onto result columns (a grid with fixed columns binds them
// by name); one view column may be a check box over a 0/1 result column that
// is edited in the query's local copy only.
#include "db/Value.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

namespace est30::db {
class Query;
}

namespace est30::lookup {

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryTableModel(db::Query& query, QObject* parent = nullptr);

    // Rows fetched per step when the view scrolls past the last one.
    void setBatchSize(int rows) { batch_ = rows > 0 ? rows : 1; }

    // Call after the query was opened, closed or its text changed.
    void reload();
    // Fetches every remaining row (selecting all, walking all ticks).
    void fetchAll();

    // viewColumn -> result column (-1: bound to nothing). Empty: identity.
    void setColumnMap(std::vector<int> map);
    void setCheckColumn(int viewColumn) { checkColumn_ = viewColumn; }
    void setHeaderText(int viewColumn, const QString& text);
    // Font colour per row (the grids colour inactive rows).
    void setRowForeground(std::function<QColor(int row)> f) { foreground_ = std::move(f); }

    int resultColumn(int viewColumn) const;
    // The value as the column's own type: dates come back as date-times.
    db::Value value(int row, int resultColumn) const;
    QString text(int row, int resultColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Sets the check value of a row in the local copy (0 or 1).
    void setChecked(int row, bool on);
    bool isChecked(int row) const;

private:
    void growTo(int fetched);

    db::Query& query_;
    int rows_ = 0;
    int batch_ = 200;
    std::vector<int> map_;
    std::vector<QString> headers_;
    int checkColumn_ = -1;
    bool fetchFailed_ = false;
    bool resetting_ = false;  // while announcing a reset or an insert  // until the next reload: one error, not one per paint
    std::function<QColor(int)> foreground_;
};

}  // namespace est30::lookup
