/*
 * Table model over a query whose rows arrive through a RowCache in batches of batch_. rows_ counts
 * the rows announced to views, and growTo announces newly read ones. An optional column map lets
 * view columns pick result columns. The check column shows ticks held in ticks_, which override
 * the stored value. failed_ stops further reading after a failure until reload. Painting goes
 * through data and rowAt, which defer error reports. readValue serves module code and lets other
 * errors reach the caller.
 */
#include "lookup/QueryTableModel.h"

#include "db/Query.h"
#include "forms/Guarded.h"
#include "lookup/CellText.h"
#include "lookup/WaitCursor.h"

#include <stdexcept>

namespace est30::lookup {

QueryTableModel::QueryTableModel(db::Query& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query), cache_(query, kBatch)
{
    query_.setUnidirectional(true);
}

void QueryTableModel::setBatchSize(int rows)
{
    // Zero or a negative count becomes 1, so readMore always asks for at least one more row.
    batch_ = rows > 0 ? rows : 1;
    cache_.setBlockRows(batch_);
}

void QueryTableModel::reload()
{
    // Views and checkers answer the reset signals by asking for more rows;
    // inserting rows while the reset is still being announced is re-entrant.
    resetting_ = true;
    beginResetModel();
    failed_ = false;
    ticks_.clear();
    cache_.reset();
    // The first screen comes at once; a failure there is reported and the
    // grid shows what was read.
    failed_ = !forms::guarded([this] { cache_.reach(0); });
    rows_ = cache_.known();
    endResetModel();
    resetting_ = false;
}

void QueryTableModel::setColumnMap(std::vector<int> map)
{
    beginResetModel();
    map_ = std::move(map);
    // Header overrides are cleared with the map. Null entries mean "use the field name", as
    // headerData checks with isNull.
    headers_.assign(map_.size(), QString());
    endResetModel();
}

void QueryTableModel::setHeaderText(int viewColumn, const QString& text)
{
    if (viewColumn < 0)
        return;
    // The vector grows with null strings, which headerData treats as unset.
    if (static_cast<size_t>(viewColumn) >= headers_.size())
        headers_.resize(static_cast<size_t>(viewColumn) + 1);
    headers_[static_cast<size_t>(viewColumn)] = text;
    emit headerDataChanged(Qt::Horizontal, viewColumn, viewColumn);
}

int QueryTableModel::resultColumn(int viewColumn) const
{
    // With no map, view column n is result column n; columns at or past FieldCount give -1.
    if (map_.empty())
        return viewColumn < query_.FieldCount() ? viewColumn : -1;
    if (viewColumn < 0 || static_cast<size_t>(viewColumn) >= map_.size())
        return -1;
    const int c = map_[static_cast<size_t>(viewColumn)];
    return c < query_.FieldCount() ? c : -1;
}

const RowCache::Row* QueryTableModel::rowAt(int row) const
{
    // After a failure every cell reads as empty until reload, without touching the cache again.
    if (row < 0 || row >= rows_ || failed_)
        return nullptr;
    try {
        return &cache_.row(row);
    } catch (const std::out_of_range&) {
        // Not there any more: the rows were deleted on the server since
        // the grid counted them. Empty cells until the grid lets them go.
        dropVanishedRowsLater();
        return nullptr;
    } catch (...) {
        // Called while painting: the failure is reported once the paint is
        // over, and once only (the grid keeps what it has until a reload).
        failed_ = true;
        // The error window's loop is module code like any handler's: a
        // LibExit meanwhile waits for it.
        QMetaObject::invokeMethod(
            const_cast<QueryTableModel*>(this), [e = std::current_exception()] { forms::guarded([&] { std::rethrow_exception(e); }); },
            Qt::QueuedConnection);
        return nullptr;
    }
}

int QueryTableModel::tickOf(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < ticks_.size() ? ticks_[static_cast<size_t>(row)] : -1;
}

db::Value QueryTableModel::valueIn(const RowCache::Row* r, int row, int resultColumn) const
{
    if (resultColumn < 0 || resultColumn >= query_.FieldCount())
        return {};
    // In the check column a user tick (0 or 1) replaces the stored value; -1 means the row was
    // never ticked.
    const int tick = resultColumn == this->resultColumn(checkColumn_) ? tickOf(row) : -1;
    if (tick >= 0)
        return db::Value::integer(tick);
    if (!r || static_cast<size_t>(resultColumn) >= r->size())
        return {};
    const db::Value& v = (*r)[static_cast<size_t>(resultColumn)];
    const db::FieldType t = query_.column(resultColumn).type;
    // Date and DateTime fields that arrive as numbers are turned into date-time values; all other
    // values come back as stored.
    if ((t == db::FieldType::Date || t == db::FieldType::DateTime)
        && (v.kind() == db::Value::Kind::Float || v.kind() == db::Value::Kind::Integer))
        return db::Value::dateTime(v.asDouble());
    return v;
}

db::Value QueryTableModel::value(int row, int resultColumn) const
{
    const bool ticked = resultColumn == this->resultColumn(checkColumn_) && tickOf(row) >= 0;
    // A ticked row needs nothing from the cache, so rowAt and its read and failure handling are
    // skipped.
    return valueIn(ticked ? nullptr : rowAt(row), row, resultColumn);
}

QString QueryTableModel::text(int row, int resultColumn) const
{
    return cellText(value(row, resultColumn), locale_.value_or(QLocale()));
}

db::Value QueryTableModel::readValue(int row, int resultColumn)
{
    // Unlike value, this ignores failed_ and catches only out_of_range, so any other read error
    // propagates to the caller.
    if (row < 0 || row >= rows_)
        return {};
    const RowCache::Row* r = nullptr;
    try {
        r = &cache_.row(row);
    } catch (const std::out_of_range&) {
        dropVanishedRowsLater();  // a row deleted on the server: nothing to read
        return {};
    }
    return valueIn(r, row, resultColumn);
}

void QueryTableModel::dropVanishedRows()
{
    // Example: 120 rows announced and a complete cache of 100 remove rows 100..119 and trim ticks_
    // to 100.
    if (resetting_ || !cache_.complete() || rows_ <= cache_.known())
        return;
    beginRemoveRows({}, cache_.known(), rows_ - 1);
    rows_ = cache_.known();
    if (ticks_.size() > static_cast<size_t>(rows_))
        ticks_.resize(static_cast<size_t>(rows_));
    endRemoveRows();
}

void QueryTableModel::dropVanishedRowsLater() const
{
    // Met while the grid paints or walks its rows: the count changes once
    // that is over.
    QMetaObject::invokeMethod(const_cast<QueryTableModel*>(this), &QueryTableModel::dropVanishedRows,
                              Qt::QueuedConnection);
}

QString QueryTableModel::readText(int row, int resultColumn)
{
    return cellText(readValue(row, resultColumn), locale_.value_or(QLocale()));
}

bool QueryTableModel::isTick(const db::Value& v)
{
    bool ok = false;
    // Example: "1", "-1" and "0.5" count as ticked. "0", "abc" and null do not.
    return !v.isNull() && v.asText().toDouble(&ok) != 0 && ok;
}

bool QueryTableModel::readChecked(int row)
{
    return isTick(readValue(row, resultColumn(checkColumn_)));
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
    // The check column answers only the check-state role: no display text, alignment or colour.
    if (index.column() == checkColumn_) {
        if (role == Qt::CheckStateRole)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(alignsRight(value(index.row(), col)) ? Qt::AlignRight | Qt::AlignVCenter
                                                                                       : Qt::AlignLeft | Qt::AlignVCenter));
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
    return isTick(value(row, col));
}

void QueryTableModel::setChecked(int row, bool on)
{
    const int col = resultColumn(checkColumn_);
    if (col < 0 || row < 0 || row >= rows_)
        return;
    if (static_cast<size_t>(row) >= ticks_.size())
        ticks_.resize(static_cast<size_t>(row) + 1, -1);
    // Rows before this one that were never ticked stay -1 in the padding and keep showing their
    // query value.
    ticks_[static_cast<size_t>(row)] = on ? 1 : 0;
    const QModelIndex i = index(row, checkColumn_);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void QueryTableModel::tickAll(Ticks how)
{
    if (resultColumn(checkColumn_) < 0)
        return;
    // Every row is read first, so the ticks cover the whole result and not only the rows announced
    // so far.
    readToEnd();
    if (rows_ == 0)
        return;
    ticks_.resize(static_cast<size_t>(rows_), -1);
    for (int row = 0; row < rows_; ++row) {
        // Inverting reads each row's tick in the query's order: one pass.
        const bool on = how == Ticks::All ? true : how == Ticks::None ? false : !readChecked(row);
        ticks_[static_cast<size_t>(row)] = on ? 1 : 0;
    }
    emit dataChanged(index(0, checkColumn_), index(rows_ - 1, checkColumn_), {Qt::CheckStateRole});
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked counts as on; partially checked is taken as off.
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
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= 0 && static_cast<size_t>(section) < headers_.size() && !headers_[static_cast<size_t>(section)].isNull())
        return headers_[static_cast<size_t>(section)];
    const int col = resultColumn(section);
    return col >= 0 ? query_.column(col).name : QString();
}

bool QueryTableModel::canReadMore() const
{
    // True also while the cache holds rows not yet announced, even after it reached the end.
    return !resetting_ && !failed_ && query_.Active() && (!cache_.complete() || rows_ < cache_.known());
}

void QueryTableModel::readMore()
{
    if (!canReadMore())
        return;
    struct Announce {
        QueryTableModel* m;
        // The destructor runs on normal return and on a throw alike, so rows read before an error
        // still reach the views.
        ~Announce() { m->growTo(m->cache_.known()); }  // what was read, also on failure
    } announce{this};
    try {
        // Example: rows_ 100 and batch_ 50 reach index 149, i.e. up to 150 rows.
        cache_.reach(rows_ + batch_ - 1);
    } catch (...) {
        failed_ = true;  // one report, not one per scroll step
        throw;
    }
}

void QueryTableModel::fetchToEnd()
{
    forms::guarded([&] { readToEnd(); });
}

void QueryTableModel::readToEnd()
{
    // With the query closed or fully read, only the rows already known are announced.
    if (!query_.Active() || cache_.complete()) {
        growTo(cache_.known());
        return;
    }
    WaitCursor wait;
    struct Announce {
        QueryTableModel* m;
        ~Announce() { m->growTo(m->cache_.known()); }  // what was read, also on failure
    } announce{this};
    try {
        cache_.readToEnd();
    } catch (...) {
        failed_ = true;
        throw;
    }
}

bool QueryTableModel::hasRows(int rows)
{
    if (rows <= rows_)
        return true;
    bool reached = false;
    // failed_ takes the result of this read, so a success here also clears an earlier failure.
    failed_ = !forms::guarded([&] { reached = cache_.reach(rows - 1); });
    growTo(cache_.known());
    return reached;
}

void QueryTableModel::growTo(int rows)
{
    if (rows <= rows_)
        return;
    // Views reacting to the inserted rows may ask for more. resetting_ makes canReadMore refuse
    // during the insertion.
    resetting_ = true;  // same re-entrance as a reset
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
    resetting_ = false;
}

}  // namespace est30::lookup
