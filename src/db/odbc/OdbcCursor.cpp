/*
 * Turns the rows of an executed ODBC statement into Values. The constructor describes each column,
 * picking a C type and buffer width from its SQL type. If no column is long, it binds column-wise
 * arrays and fetches blocks of rows; otherwise it fetches one row at a time and reads every column
 * with SQLGetData. The first fetch happens in the constructor and is flagged pending_, so the
 * first next() only reports it. A failing row inside a block is kept in failure_ and rethrown
 * after the rows before it. The statement handle is released through the connection, and next()
 * checks first that the connection still holds it.
 */
#include "db/odbc/OdbcCursor.h"

#include "db/odbc/OdbcConnection.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlucode.h>

namespace est30::db::odbc {

namespace {

// Bytes one block of rows may take; a block holds at most kMaxBlock rows.
constexpr SQLLEN kBlockBytes = 4 * 1024 * 1024;
constexpr SQLULEN kMaxBlock = 1024;
// A text or binary column wider than this (or of no declared width) is read piecewise.
constexpr SQLULEN kMaxBoundWidth = 8000;

bool isLongType(SQLSMALLINT t)
{
    // These types are always read piecewise, whatever width the driver declares.
    return t == SQL_LONGVARCHAR || t == SQL_WLONGVARCHAR || t == SQL_LONGVARBINARY;
}

// A NUMBER(38) value is a whole number that 64 bits may not hold; the cast
// is defined only from -2^63 up to below 2^63 (and never for NaN).
bool fitsInteger(double v)
{
    // Examples: 1e19 fails the upper bound and 2.5 fails the trunc test.
    return v >= -9223372036854775808.0 && v < 9223372036854775808.0 && v == std::trunc(v);
}

QString fromWide(const char* p, SQLLEN bytes)
{
    // The driver counts bytes, so halving gives UTF-16 units; an odd last byte is dropped.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), static_cast<qsizetype>(bytes / 2));
}

}  // namespace

// Any type not listed becomes String. NUMERIC and DECIMAL of scale 0 count as Integer, so
// NUMERIC(10,0) is Integer and NUMERIC(10,2) is Float.
FieldType fieldTypeFor(SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    switch (sqlType) {
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return FieldType::Integer;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return scale == 0 ? FieldType::Integer : FieldType::Float;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return FieldType::Float;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

const ColumnInfo& OdbcDoneCursor::column(int) const
{
    throw DbError(QStringLiteral("The statement returns no columns"));
}

OdbcCursor::OdbcCursor(std::shared_ptr<OdbcConnection> conn, SQLHSTMT stmt) : conn_(std::move(conn)), stmt_(stmt)
{
    try {
        // describe decides rowByRow_, so only block mode binds arrays; the first fetch then fills
        // pending_.
        describe();
        if (!rowByRow_)
            bindBlock();
        pending_ = fetchBlock();
    } catch (...) {
        // On any failure the handle goes back to the connection before the exception leaves.
        conn_->releaseStatement(stmt_);
        stmt_ = nullptr;
        throw;
    }
}

OdbcCursor::~OdbcCursor()
{
    if (stmt_)
        conn_->releaseStatement(stmt_);
}

void OdbcCursor::describe()
{
    SQLSMALLINT n = 0;
    check(SQLNumResultCols(stmt_, &n), SQL_HANDLE_STMT, stmt_, QStringLiteral("Cannot read the columns of the result"));
    columns_.resize(static_cast<size_t>(n));
    for (SQLSMALLINT i = 0; i < n; ++i) {
        Column& c = columns_[static_cast<size_t>(i)];
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(stmt_, static_cast<SQLUSMALLINT>(i + 1), name, 256, &nameLength, &sqlType, &size, &scale,
                              &nullable),
              SQL_HANDLE_STMT, stmt_, QStringLiteral("Cannot describe column %1").arg(i + 1));
        // A longer name is cut to the 255 units the buffer holds beside its terminator.
        c.info.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<SQLSMALLINT>(nameLength, 255));
        c.info.type = fieldTypeFor(sqlType, scale);
        switch (c.info.type) {
        case FieldType::Integer:
            // NUMBER(38) does not fit 64 bits; such columns come as doubles.
            if ((sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) && size > 18) {
                c.fetch = Fetch::Double;
                c.cType = SQL_C_DOUBLE;
                c.width = sizeof(double);
            } else {
                c.fetch = Fetch::Int64;
                c.cType = SQL_C_SBIGINT;
                c.width = sizeof(SQLBIGINT);
            }
            break;
        case FieldType::Float:
            c.fetch = Fetch::Double;
            c.cType = SQL_C_DOUBLE;
            c.width = sizeof(double);
            break;
        case FieldType::DateTime:
            c.fetch = Fetch::Timestamp;
            c.cType = SQL_C_TYPE_TIMESTAMP;
            c.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case FieldType::Blob:
            // Blobs (logos) are read whole, piece by piece: drivers report
            // them with widths that do not bound what they hold.
            c.fetch = Fetch::Binary;
            c.cType = SQL_C_BINARY;
            c.longData = true;
            break;
        default:
            c.fetch = Fetch::Text;
            c.cType = SQL_C_WCHAR;
            // Example, with a 2-byte SQLWCHAR: a width of 100 gives (100 * 2 + 1) * 2 = 402 bytes.
            c.longData = isLongType(sqlType) || size == 0 || size > kMaxBoundWidth;
            // A character may take two UTF-16 units; one more for the terminator.
            c.width = c.longData ? 0 : static_cast<SQLLEN>((size * 2 + 1) * sizeof(SQLWCHAR));
            break;
        }
        // Long columns are not bound, so one of them switches the whole result to row-at-a-time
        // reading.
        if (c.longData)
            rowByRow_ = true;
    }
}

void OdbcCursor::bindBlock()
{
    SQLLEN rowWidth = 0;
    for (const Column& c : columns_)
        rowWidth += c.width + static_cast<SQLLEN>(sizeof(SQLLEN));
    // Example: two 64-bit integer columns make 32-byte rows, and 4 MiB / 32 = 131072 rows is
    // clamped to 1024.
    SQLULEN wanted = std::clamp<SQLULEN>(static_cast<SQLULEN>(kBlockBytes / std::max<SQLLEN>(rowWidth, 1)), 1, kMaxBlock);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_BIND_BY_COLUMN)), 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(wanted)), 0);
    // The driver may lower the size (01S02); use what it took.
    SQLULEN taken = 1;
    if (!succeeded(SQLGetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, &taken, 0, nullptr)) || taken == 0)
        taken = 1;
    blockSize_ = taken;
    // status_ is sized before its address goes to the driver; resizing it later would leave the
    // driver a stale pointer.
    status_.assign(blockSize_, SQL_ROW_SUCCESS);
    check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0), SQL_HANDLE_STMT, stmt_,
          QStringLiteral("Cannot set up the row status array"));
    check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0), SQL_HANDLE_STMT, stmt_,
          QStringLiteral("Cannot set up the fetched-rows counter"));
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        // Column-wise binding: row r of a column starts at r * width, which boundValue relies on.
        c.buffer = QByteArray(static_cast<qsizetype>(c.width * static_cast<SQLLEN>(blockSize_)), '\0');
        c.indicators.assign(blockSize_, 0);
        check(SQLBindCol(stmt_, static_cast<SQLUSMALLINT>(i + 1), c.cType, c.buffer.data(), c.width, c.indicators.data()),
              SQL_HANDLE_STMT, stmt_, QStringLiteral("Cannot bind column %1").arg(c.info.name));
    }
}

void OdbcCursor::ensureOpen() const
{
    // A closed connection has freed its statements, so a handle it no longer holds must not be
    // touched.
    if (!stmt_ || !conn_->holdsStatement(stmt_))
        throw DbError::notConnected();
}

void OdbcCursor::throwTooLong(const Column& c)
{
    // Reverses the width formula: 402 bytes give (402 / 2 - 1) / 2 = 100 characters.
    throw DbError(QStringLiteral("A value of column %1 is longer than the %2 characters the server declared for it")
                      .arg(c.info.name)
                      .arg((c.width / static_cast<SQLLEN>(sizeof(SQLWCHAR)) - 1) / 2));
}

bool OdbcCursor::fetchBlock()
{
    if (done_)
        return false;
    // Reset first so a fetch that throws leaves no rows for value() to read.
    fetched_ = 0;
    const SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
        done_ = true;
        return false;
    }
    if (!succeeded(rc))
        done_ = true;  // a statement that failed is not fetched on
    check(rc, SQL_HANDLE_STMT, stmt_, QStringLiteral("Cannot fetch rows"));
    row_ = 0;
    if (rowByRow_) {
        // In this mode each fetch yields exactly one row, read at once into rowValues_.
        fetched_ = 1;
        try {
            readRowByGetData();
        } catch (...) {
            done_ = true;
            throw;
        }
        return true;
    }
    if (fetched_ == 0) {
        done_ = true;
        return false;
    }
    // The rows before a row that cannot be read are handed out first, then
    // its failure, as a statement stepped row by row would.
    for (SQLULEN r = 0; r < fetched_ && !failure_; ++r) {
        try {
            if (status_[r] == SQL_ROW_ERROR)
                throwDiagnostics(SQL_HANDLE_STMT, stmt_, QStringLiteral("Cannot fetch row %1 of a block").arg(r + 1));
            for (const Column& c : columns_) {
                if (c.fetch != Fetch::Text)
                    continue;
                const SQLLEN ind = c.indicators[r];
                // Drivers that do not enforce declared widths (SQLite) can hand a
                // longer value; refuse it rather than show it cut.
                if (ind == SQL_NO_TOTAL || ind > c.width - static_cast<SQLLEN>(sizeof(SQLWCHAR)))
                    throwTooLong(c);
            }
        } catch (...) {
            failure_ = std::current_exception();
            // The block is cut to the rows before the bad one; if that leaves none, the failure is
            // thrown at once.
            fetched_ = r;
            done_ = true;
        }
    }
    if (fetched_ == 0)
        std::rethrow_exception(failure_);
    return true;
}

bool OdbcCursor::next()
{
    ensureOpen();
    // The constructor already fetched the first rows, so the first call only reports them.
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (!rowByRow_ && row_ + 1 < fetched_) {
        ++row_;
        return true;
    }
    // failure_ is never cleared, so every later call after the good rows throws it again.
    if (failure_)
        std::rethrow_exception(failure_);
    if (done_)
        return false;
    return fetchBlock();
}

Value OdbcCursor::value(int i) const
{
    const size_t k = static_cast<size_t>(i);
    // With no current row, or an index out of range, the result is null.
    if (k >= columns_.size() || fetched_ == 0)
        return {};
    if (rowByRow_)
        return k < rowValues_.size() ? rowValues_[k] : Value();
    return boundValue(columns_[k], row_);
}

Value OdbcCursor::boundValue(const Column& c, size_t row) const
{
    const SQLLEN ind = c.indicators[row];
    if (ind == SQL_NULL_DATA)
        return {};
    const char* p = c.buffer.constData() + static_cast<qsizetype>(row) * c.width;
    switch (c.fetch) {
    case Fetch::Int64: {
        SQLBIGINT v;
        std::memcpy(&v, p, sizeof v);
        return Value::integer(v);
    }
    case Fetch::Double: {
        double v;
        std::memcpy(&v, p, sizeof v);
        // A whole double from an Integer column that fits 64 bits becomes an integer Value.
        if (c.info.type == FieldType::Integer && fitsInteger(v))
            return Value::integer(static_cast<int64_t>(v));
        return Value::real(v);
    }
    case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, p, sizeof ts);
        return Value::dateTime(fromTimestamp(ts));
    }
    case Fetch::Binary:
        return Value::blob(QByteArray(p, static_cast<qsizetype>(ind)));
    case Fetch::Text:
        return Value::text(fromWide(p, ind));
    }
    return {};
}

void OdbcCursor::readRowByGetData()
{
    rowValues_.clear();
    // Columns are read in ascending order, the order ODBC drivers generally require for
    // SQLGetData.
    rowValues_.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i)
        rowValues_.push_back(getData(static_cast<int>(i), columns_[i]));
}

Value OdbcCursor::getData(int i, const Column& c)
{
    const auto col = static_cast<SQLUSMALLINT>(i + 1);
    const QString what = QStringLiteral("Cannot read column %1").arg(c.info.name);
    SQLLEN ind = 0;
    switch (c.fetch) {
    case Fetch::Int64: {
        SQLBIGINT v = 0;
        check(SQLGetData(stmt_, col, SQL_C_SBIGINT, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_, what);
        return ind == SQL_NULL_DATA ? Value() : Value::integer(v);
    }
    case Fetch::Double: {
        double v = 0;
        check(SQLGetData(stmt_, col, SQL_C_DOUBLE, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_, what);
        if (ind == SQL_NULL_DATA)
            return {};
        if (c.info.type == FieldType::Integer && fitsInteger(v))
            return Value::integer(static_cast<int64_t>(v));
        return Value::real(v);
    }
    case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        check(SQLGetData(stmt_, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind), SQL_HANDLE_STMT, stmt_, what);
        return ind == SQL_NULL_DATA ? Value() : Value::dateTime(fromTimestamp(ts));
    }
    case Fetch::Text:
    case Fetch::Binary:
        break;
    }
    // Long data comes in pieces; a text piece ends with a terminator the next one overwrites.
    const bool text = c.fetch == Fetch::Text;
    const SQLLEN terminator = text ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 0;
    QByteArray all;
    // Long data is read in 64 KiB pieces until the driver reports the rest.
    QByteArray piece(64 * 1024, '\0');
    for (;;) {
        const SQLRETURN rc = SQLGetData(stmt_, col, c.cType, piece.data(), piece.size(), &ind);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt_, what);
        if (ind == SQL_NULL_DATA)
            return {};
        const SQLLEN room = piece.size() - terminator;
        // Example: 100000 bytes of text; the first call keeps 65534 bytes (room) because ind
        // exceeds it, and the second returns 34466 bytes, which fit, and ends the loop.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind > room);
        all.append(piece.constData(), static_cast<qsizetype>(more ? room : ind));
        if (!more)
            break;
    }
    // Read whole, a text of a declared width is held to it as in a block.
    if (text && !c.longData && all.size() > c.width - terminator)
        throwTooLong(c);
    if (text)
        return Value::text(fromWide(all.constData(), all.size()));
    return Value::blob(all);
}

}  // namespace est30::db::odbc
