/*
 * Runs a parameterised SQL text and serves its rows one at a time or by index. The lines are
 * parsed into '?' text and named parameters, and bound values are matched to names
 * case-insensitively. execute() then picks one of three sources for the rows: a result a master
 * query's DetailPrefetch already read, a PrefetchCursor on a sibling session (forward-only reads
 * with prefetch on), or the database's own connection. Rows land in rows_: all of them, or in
 * forward-only mode just the current one, reused in place. Open() must come before navigation and
 * field access; sideMutex_ guards side_ and detailPrefetch_ so that interrupt() and a master's
 * feedDetail() can reach them.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/DetailPrefetch.h"
#include "db/PrefetchCursor.h"
#include "db/SecretText.h"
#include "i18n/ModuleText.h"
#include "db/Session.h"

#include <cstdint>

namespace est30::db {

// Bound to a database by name only: the lookup and attach wait for the first database() call.
Query::Query(const QString& databaseName) : dbName_(databaseName) {}

Query::Query(Database* database) : dbName_(database->DatabaseName()), db_(database)
{
    // Known to the component from the start, so that its end reaches us
    // even if we never ran.
    db_->attach(this);
}

// Close() first: destroying a PrefetchCursor joins its worker and ends the key feeds it sends to
// other queries' detail prefetches. Only then is this query's own detail prefetch stopped.
Query::~Query()
{
    Close();
    stopDetailPrefetch();
    if (db_)
        db_->detach(this);
}

// Const but caches db_ and attaches on first use, so a later databaseGone() from that database
// reaches this query.
Database* Query::database() const
{
    if (!db_) {
        db_ = Session::defaultSession().findDatabase(dbName_);
        if (!db_)
            throw DbError(i18n::moduleText("A conexão '%1' não existe.").arg(dbName_));
        db_->attach(const_cast<Query*>(this));
    }
    return db_;
}

void Query::databaseGone(Database* db)
{
    if (db_ == db) {
        // prefetchCursor_ is a non-owning pointer into cursor_, so it is cleared before cursor_ is
        // released.
        prefetchCursor_ = nullptr;
        cursor_.reset();  // a reading thread ends here
        failure_ = nullptr;
        {
            const std::lock_guard lock(sideMutex_);
            side_.reset();
        }
        stopDetailPrefetch();
        active_ = false;
        db_ = nullptr;
    }
}

// ---------------------------------------------------------------- text

void Query::setSQL(const QStringList& lines)
{
    // New text makes the open result and any detail prefetch built from the old statement useless,
    // so both go before the text changes.
    Close();
    stopDetailPrefetch();
    lines_ = lines;
    reparse();
}

void Query::setText(const QString& text)
{
    QString t = text;
    // "a\r\nb\r\n" becomes "a\nb\n", which splits into "a", "b" and "", and the trailing empty
    // line is dropped. This undoes the CRLF that text() adds after every line, so setText(text())
    // keeps the same lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setSQL(lines);
}

void Query::addLine(const QString& line)
{
    QStringList l = lines_;
    l << line;
    setSQL(l);
}

void Query::clearSQL()
{
    setSQL({});
}

QString Query::text() const
{
    QString t;
    for (const QString& l : lines_) {
        t += l;
        t += QLatin1String("\r\n");
    }
    return t;
}

void Query::reparse()
{
    // A parameter kept in the new text keeps its old type, value and bound flag under the new
    // spelling; one no longer in the text is dropped.
    parsed_ = parseParameters(text());
    std::vector<Param> next;
    next.reserve(static_cast<size_t>(parsed_.names.size()));
    for (const QString& name : std::as_const(parsed_.names)) {
        Param p;
        p.name = name;
        for (const Param& old : params_)
            if (old.name.compare(name, Qt::CaseInsensitive) == 0) {
                p = old;
                p.name = name;
                break;
            }
        next.push_back(p);
    }
    params_ = std::move(next);
}

// ---------------------------------------------------------------- parameters

bool Query::hasParam(const QString& name) const
{
    for (const Param& p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const Param& Query::ParamByName(const QString& name) const
{
    for (const Param& p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw DbError(i18n::moduleText("O parâmetro '%1' não existe no comando.").arg(name));
}

Param& Query::param(const QString& name)
{
    // Throws DbError, as ParamByName does, when no parameter has that name.
    return const_cast<Param&>(std::as_const(*this).ParamByName(name));
}

void Query::bindValue(const QString& name, FieldType type, const Value& v)
{
    Param& p = param(name);
    p.type = type;
    p.value = v;
    p.bound = true;
}

void Query::bindDate(const QString& name, const QDate& d)
{
    bindValue(name, FieldType::Date, Value::date(d));
}

void Query::bindDateTime(const QString& name, double julianDay)
{
    bindValue(name, FieldType::DateTime, Value::dateTime(julianDay));
}

void Query::bindFloat(const QString& name, double v)
{
    bindValue(name, FieldType::Float, Value::real(v));
}

void Query::bindInteger(const QString& name, int32_t v)
{
    bindValue(name, FieldType::Integer, Value::integer(v));
}

void Query::bindText(const QString& name, const QString& v)
{
    bindValue(name, FieldType::String, Value::text(v));
}

void Query::bindNull(const QString& name, FieldType type)
{
    bindValue(name, type, Value());
}

void Query::restoreParams(const std::vector<Param>& saved)
{
    // Names that are in saved but not in the current text are ignored.
    for (const Param& s : saved)
        for (Param& p : params_)
            if (p.name.compare(s.name, Qt::CaseInsensitive) == 0) {
                p.type = s.type;
                p.value = s.value;
                p.bound = s.bound;
            }
}

BoundStatement Query::boundStatement() const
{
    BoundStatement st;
    st.sql = parsed_.text;
    st.values.reserve(static_cast<size_t>(parsed_.occurrences.size()));
    // One value per occurrence: a name used twice in the text is pushed twice, in text order. Any
    // unbound one fails the whole statement.
    for (const QString& name : parsed_.occurrences) {
        const Param& p = ParamByName(name);
        if (!p.bound)
            throw DbError(i18n::moduleText("O parâmetro '%1' não tem valor.").arg(p.name));
        st.values.push_back(p.value);
    }
    return st;
}

// ---------------------------------------------------------------- running

void Query::execute(bool forRows)
{
    const BoundStatement st = boundStatement();
    if (forRows) {
        std::shared_ptr<DetailPrefetch> detail;
        {
            const std::lock_guard lock(sideMutex_);
            detail = detailPrefetch_;
        }
        // take() returns null unless this exact statement is among the next prefetched ones; the
        // query then falls through and runs it here.
        if (detail)
            if (auto rows = detail->take(st)) {
                cursor_ = std::move(rows);
                return;
            }
    }
    // Prefetch applies only to a forward-only query opened for rows; ExecSQL never uses it.
    if (forRows && prefetch_ && unidirectional_) {
        std::shared_ptr<Connection> side;
        try {
            side = database()->connection().openSibling();
            if (side && prefetchCacheKiB_ > 0)
                side->setCacheKiB(prefetchCacheKiB_);
        } catch (const DbError&) {
            // With no sibling session, the statement runs on the main connection below.
            side.reset();  // then it runs here, and fails here if it must
        }
        if (side) {
            {
                // side_ is published before the PrefetchCursor is built because that constructor
                // blocks until the first row. interrupt() from another thread can then already
                // reach the side session.
                const std::lock_guard lock(sideMutex_);
                side_ = side;
            }
            try {
                // The constructor throws when the statement fails before its first row; side_ is
                // then dropped and the error passes on unchanged.
                auto c = std::make_unique<PrefetchCursor>(side, st, &progress_);
                prefetchCursor_ = c.get();
                cursor_ = std::move(c);
            } catch (...) {
                const std::lock_guard lock(sideMutex_);
                side_.reset();
                throw;
            }
            return;
        }
    }
    try {
        cursor_ = database()->connection().execute(st);
    } catch (const DbError& e) {
        // A server may quote the statement, and a SET ROLE holds a password.
        const QString shown = withoutStatementPasswords(e.message(), st.sql);
        // When scrubbing changes nothing, the original exception is rethrown as it is, keeping its
        // exact type.
        if (shown == e.message())
            throw;
        throw DbError(shown, e.code());
    }
}

bool Query::prefetching() const
{
    return prefetchCursor_ != nullptr;
}

bool Query::feedDetail(Query& detail, const QString& keyField, const QString& keyParam,
                       std::function<Value(const Value&)> toKey)
{
    // Whatever the outcome, the detail's earlier prefetch is stopped first; a false return means
    // the detail runs normally.
    detail.stopDetailPrefetch();
    if (!prefetchCursor_ || &detail == this)
        return false;
    const int column = fieldIndex(keyField);
    if (column < 0)
        return false;
    // The detail's statement as it will be opened, the key left open.
    BoundStatement st;
    st.sql = detail.parsed_.text;
    std::vector<size_t> keySlots;
    // For occurrences LOT, CO, LOT with keyParam LOT, keySlots becomes {0, 2} and values becomes
    // {null, CO's value, null}. Non-key values are captured now, so a detail later opened with
    // other values is not served from this prefetch.
    for (const QString& name : std::as_const(detail.parsed_.occurrences)) {
        if (name.compare(keyParam, Qt::CaseInsensitive) == 0) {
            keySlots.push_back(st.values.size());
            st.values.emplace_back();
            continue;
        }
        const Param& p = detail.ParamByName(name);
        if (!p.bound)
            return false;
        st.values.push_back(p.value);
    }
    if (keySlots.empty())
        return false;
    std::shared_ptr<Connection> session;
    try {
        session = detail.database()->connection().openSibling();
    } catch (const DbError&) {
        return false;
    }
    if (!session)
        return false;
    auto prefetch = std::make_shared<DetailPrefetch>(session, st, keySlots);
    // The current row's key first; the reading thread sends the rest.
    if (!eof_) {
        Value key;
        try {
            // A key that toKey cannot make is sent as null, the same rule feedBlock follows.
            key = toKey ? toKey(current(column)) : current(column);
        } catch (...) {
        }
        prefetch->push(key);
    }
    prefetchCursor_->feed(column, std::move(toKey), prefetch);
    // Stored under the detail's own lock, since the detail's interrupt() and stopDetailPrefetch()
    // read it there.
    const std::lock_guard lock(detail.sideMutex_);
    detail.detailPrefetch_ = std::move(prefetch);
    return true;
}

void Query::stopDetailPrefetch()
{
    std::shared_ptr<DetailPrefetch> gone;
    {
        const std::lock_guard lock(sideMutex_);
        gone = std::move(detailPrefetch_);
    }
    // Stopped here, outside the lock: the master may still hold it.
    if (gone)
        gone->stop();
}

void Query::interrupt()
{
    // Reaches every session that may be running this query's statement: the main connection, the
    // side session of a prefetch, and a detail prefetch's session.
    if (Database* db = db_)
        if (Connection* c = db->liveConnection())
            c->interrupt();
    const std::lock_guard lock(sideMutex_);
    if (side_)
        side_->interrupt();
    if (detailPrefetch_)
        detailPrefetch_->interrupt();
}

bool Query::setProgressHandler(std::function<bool()> handler)
{
    // PrefetchCursor keeps a pointer to progress_ and copies the handler each time it calls it.
    // Changing the handler here therefore also changes what a running prefetch calls.
    progress_ = handler;
    if (!handler) {
        // Unhooking never logs on.
        if (Database* db = db_)
            if (Connection* c = db->liveConnection())
                c->setProgressHandler({});
        return true;
    }
    return database()->connection().setProgressHandler(std::move(handler));
}

void Query::Open()
{
    Close();
    ++openSerial_;
    // In Open, execute(true) may take a prefetched detail result or start a reading thread.
    execute(true);
    columns_.clear();
    for (int i = 0; i < cursor_->columnCount(); ++i)
        columns_.push_back(cursor_->column(i));
    active_ = true;
    exhausted_ = false;
    rows_.clear();
    pos_ = 0;
    base_ = 0;
    try {
        // The first row is read at once so that eof_ is known; a failure closes the query before
        // rethrowing.
        eof_ = !fetchOne();
    } catch (...) {
        Close();
        throw;
    }
    // The driver may settle a column's type from the first row.
    for (int i = 0; i < cursor_->columnCount() && i < FieldCount(); ++i)
        columns_[static_cast<size_t>(i)].type = cursor_->column(i).type;
}

// In ExecSQL, execute(false) always runs on the main connection; the cursor is kept only long
// enough to read the affected-row count.
void Query::ExecSQL()
{
    Close();
    execute(false);
    rowsAffected_ = cursor_->rowsAffected();
    cursor_.reset();
}

// Close does not stop this query's own detail prefetch, so it keeps serving reopenings with the
// next keys; only setSQL, feedDetail and the destructor stop it.
void Query::Close()
{
    prefetchCursor_ = nullptr;
    cursor_.reset();
    failure_ = nullptr;
    {
        const std::lock_guard lock(sideMutex_);
        side_.reset();
    }
    rows_.clear();
    columns_.clear();
    active_ = false;
    eof_ = true;
    exhausted_ = true;
    pos_ = 0;
    base_ = 0;
}

bool Query::fetchOne()
{
    // exhausted_ stays true until the next Open, so later calls return false without touching the
    // cursor.
    if (exhausted_ || !cursor_)
        return false;
    // A reading that failed stays failed: read on, it would end as if whole
    // or go on past the row that failed.
    if (failure_)
        std::rethrow_exception(failure_);
    try {
        if (!cursor_->next()) {
            exhausted_ = true;
            return false;
        }
        // Forward-only keeps one row in rows_[0]; base_ counts rows before it. After three rows
        // have been read, rows_ has one row and base_ is 2.
        if (unidirectional_ && !rows_.empty()) {
            cursor_->takeRow(rows_[0]);  // the row's storage serves the next one
            ++base_;
        } else {
            std::vector<Value> row;
            cursor_->takeRow(row);
            rows_.push_back(std::move(row));
        }
    } catch (...) {
        failure_ = std::current_exception();
        throw;
    }
    return true;
}

// ---------------------------------------------------------------- navigation

bool Query::IsEmpty() const
{
    // With no first row read, rows_ is still empty at pos_ 0, which counts as empty.
    return !active_ || (pos_ == 0 && rows_.empty());
}

void Query::First()
{
    if (!active_)
        throw DbError(i18n::moduleText("Operação não permitida com a consulta fechada."));
    // A forward-only query past its first row cannot go back, so First reruns the statement; its
    // rows may differ from the first run.
    if (unidirectional_ && base_ != 0) {
        Open();
        return;
    }
    pos_ = 0;
    eof_ = rows_.empty();
}

void Query::Next()
{
    if (!active_)
        throw DbError(i18n::moduleText("Operação não permitida com a consulta fechada."));
    if (eof_)
        return;
    if (unidirectional_) {
        // In forward-only mode pos_ becomes base_, so it still counts rows from the start though
        // only one row is held.
        if (fetchOne())
            pos_ = base_;
        else
            eof_ = true;
        return;
    }
    // Rows already read are revisited from rows_; the cursor is stepped only at the end of the
    // cache.
    if (pos_ + 1 < static_cast<int>(rows_.size()) || fetchOne())
        ++pos_;
    else
        eof_ = true;
}

int Query::RecordCount()
{
    if (!active_)
        return 0;
    if (unidirectional_) {
        // Once exhausted, base_ + 1 is the total: after three rows, base_ 2 gives 3.
        if (exhausted_)
            return base_ + (rows_.empty() ? 0 : 1);
        // Count on a second cursor so the current row stays where it is.
        auto counter = database()->connection().execute(boundStatement());
        int n = 0;
        while (counter->next())
            ++n;
        return n;
    }
    // A bidirectional query reads every remaining row into rows_ to count them.
    while (fetchOne()) {}
    return static_cast<int>(rows_.size());
}

bool Query::fetchTo(int row)
{
    if (unidirectional_)
        throw DbError(i18n::moduleText("Esta consulta só avança; não pode voltar."));
    // Returns false when the result ends before the row; index row needs row + 1 rows read.
    while (static_cast<int>(rows_.size()) <= row)
        if (!fetchOne())
            return false;
    return true;
}

const Value& Query::valueAt(int row, int col) const
{
    return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
}

void Query::setValueAt(int row, int col, const Value& v)
{
    rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) = v;
}

void Query::moveTo(int row)
{
    if (!fetchTo(row))
        throw DbError(i18n::moduleText("A linha %1 não existe.").arg(row + 1));
    pos_ = row;
    eof_ = false;
}

// ---------------------------------------------------------------- fields

const Value& Query::current(int i) const
{
    // A closed or empty query reads every field as null instead of failing.
    static const Value null;
    if (!active_ || rows_.empty())
        return null;
    // A forward-only query holds its current row at index 0 whatever pos_ says.
    const size_t r = unidirectional_ ? 0 : static_cast<size_t>(pos_);
    return rows_.at(r).at(static_cast<size_t>(i));
}

int Query::fieldIndex(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (columns_[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Query::hasField(const QString& name) const
{
    return fieldIndex(name) >= 0;
}

Field Query::Fields(int i) const
{
    if (i < 0 || i >= FieldCount())
        throw DbError(i18n::moduleText("Índice de campo fora do limite."));
    return Field(this, i);
}

Field Query::FieldByName(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(i18n::moduleText("O campo '%1' não existe.").arg(name));
    return Field(this, i);
}

QString Field::FieldName() const { return q_->column(index_).name; }
QString Field::DisplayName() const { return q_->column(index_).name; }
FieldType Field::DataType() const { return q_->column(index_).type; }
Value Field::value() const { return q_->current(index_); }
bool Field::IsNull() const { return q_->current(index_).isNull(); }

QString Field::AsString() const
{
    const Value& v = q_->current(index_);
    const FieldType t = DataType();
    // A date or date-time column holding a number is formatted from that day number; any other
    // value gives its plain text.
    if ((t == FieldType::Date || t == FieldType::DateTime) && (v.kind() == Value::Kind::Float || v.kind() == Value::Kind::Integer))
        return formatDateTime(v.asDouble());
    return v.asText();
}

int32_t Field::AsInteger() const
{
    // Cut to 32 bits, 2^32 + 1 would read as 1: another company, another lot.
    const int64_t v = q_->current(index_).asInt64();
    if (v < INT32_MIN || v > INT32_MAX)
        throw DbError(QStringLiteral("ORA-01455: converting column overflows integer datatype"), 1455);
    return static_cast<int32_t>(v);
}
double Field::AsFloat() const { return q_->current(index_).asDouble(); }
double Field::AsDateTime() const { return q_->current(index_).asJulianDay(); }
QDateTime Field::AsQDateTime() const { return q_->current(index_).asQDateTime(); }
QByteArray Field::AsBlob() const { return q_->current(index_).asBlob(); }

}  // namespace est30::db
