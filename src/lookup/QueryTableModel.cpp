#include "lookup/QueryTableModel.h"

#include "db/Query.h"
#include "forms/Guarded.h"

namespace est30::lookup {

QueryTableModel::QueryTableModel(db::Query& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query)
{
}

void QueryTableModel::reload()
{
    // Views and checkers answer the reset signals by asking for more rows;
    // inserting rows while the reset is still being announced is re-entrant.
    resetting_ = true;
    beginResetModel();
    fetchFailed_ = false;
    rows_ = query_.Active() ? query_.fetchedCount() : 0;
    endResetModel();
    resetting_ = false;
}

void QueryTableModel::setColumnMap(std::vector<int> map)
{
    beginResetModel();
    map_ = std::move(map);
    headers_.assign(map_.size(), QString());
    endResetModel();
}

void QueryTableModel::setHeaderText(int viewColumn, const QString& text)
{
    if (viewColumn < 0)
        return;
    if (static_cast<size_t>(viewColumn) >= headers_.size())
        headers_.resize(static_cast<size_t>(viewColumn) + 1);
    headers_[static_cast<size_t>(viewColumn)] = text;
    emit headerDataChanged(Qt::Horizontal, viewColumn, viewColumn);
}

int QueryTableModel::resultColumn(int viewColumn) const
{
    if (map_.empty())
        return viewColumn < query_.FieldCount() ? viewColumn : -1;
    if (viewColumn < 0 || static_cast<size_t>(viewColumn) >= map_.size())
        return -1;
    const int c = map_[static_cast<size_t>(viewColumn)];
    return c < query_.FieldCount() ? c : -1;
}

db::Value QueryTableModel::value(int row, int resultColumn) const
{
    if (row < 0 || row >= rows_ || resultColumn < 0 || resultColumn >= query_.FieldCount())
        return {};
    const db::Value& v = query_.valueAt(row, resultColumn);
    const db::FieldType t = query_.column(resultColumn).type;
    if ((t == db::FieldType::Date || t == db::FieldType::DateTime)
        && (v.kind() == db::Value::Kind::Float || v.kind() == db::Value::Kind::Integer))
        return db::Value::dateTime(v.asDouble());
    return v;
}

QString QueryTableModel::text(int row, int resultColumn) const
{
    const db::Value v = value(row, resultColumn);
    return v.isNull() ? QString() : v.asText();
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return map_.empty() ? query_.FieldCount() : static_cast<int>(map_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = resultColumn(index.column());
    if (col < 0)
        return {};
    if (index.column() == checkColumn_) {
        if (role == Qt::CheckStateRole)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), col);
    case Qt::ForegroundRole:
        if (foreground_)
            return foreground_(index.row());
        return {};
    default:
        return {};
    }
}

bool QueryTableModel::isChecked(int row) const
{
    const int col = resultColumn(checkColumn_);
    if (col < 0 || row < 0 || row >= rows_)
        return false;
    const db::Value& v = query_.valueAt(row, col);
    bool ok = false;
    return !v.isNull() && v.asText().toDouble(&ok) != 0 && ok;
}

void QueryTableModel::setChecked(int row, bool on)
{
    const int col = resultColumn(checkColumn_);
    if (col < 0 || row < 0 || row >= rows_)
        return;
    query_.setValueAt(row, col, db::Value::integer(on ? 1 : 0));
    const QModelIndex i = index(row, checkColumn_);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == checkColumn_ && resultColumn(checkColumn_) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= 0 && static_cast<size_t>(section) < headers_.size() && !headers_[static_cast<size_t>(section)].isNull())
        return headers_[static_cast<size_t>(section)];
    const int col = resultColumn(section);
    return col >= 0 ? query_.column(col).name : QString();
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !resetting_ && !fetchFailed_ && query_.Active() && !(query_.allFetched() && rows_ == query_.fetchedCount());
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !canFetchMore(parent))
        return;
    // Called by the view during painting and scrolling: a failing fetch must
    // not cross the event loop.
    fetchFailed_ = !forms::guarded([&] { query_.fetchTo(rows_ + batch_ - 1); });
    growTo(query_.fetchedCount());
}

void QueryTableModel::fetchAll()
{
    if (!query_.Active())
        return;
    while (query_.fetchTo(query_.fetchedCount())) {}
    growTo(query_.fetchedCount());
}

void QueryTableModel::growTo(int fetched)
{
    if (fetched <= rows_)
        return;
    resetting_ = true;  // same re-entrance as a reset
    beginInsertRows({}, rows_, fetched - 1);
    rows_ = fetched;
    endInsertRows();
    resetting_ = false;
}

}  // namespace est30::lookup
