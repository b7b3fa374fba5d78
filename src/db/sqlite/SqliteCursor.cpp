#include "db/sqlite/SqliteCursor.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace est30::db::sqlite {

FieldType typeFromDeclaration(const char* decl)
{
    if (!decl)
        return FieldType::Unknown;
    // Runs for every column of every execution: no allocation.
    char d[128];
    size_t n = 0;
    for (; decl[n] && n + 1 < sizeof d; ++n)
        d[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(decl[n])));
    d[n] = 0;
    const auto has = [&d](const char* word) { return std::strstr(d, word) != nullptr; };
    if (has("DATE") || has("TIME"))
        return FieldType::DateTime;
    if (has("INT"))
        return FieldType::Integer;
    if (has("CHAR") || has("TEXT") || has("CLOB"))
        return FieldType::String;
    if (has("BLOB") || has("RAW"))
        return FieldType::Blob;
    if (has("NUM") || has("REAL") || has("FLOA") || has("DOUB") || has("DEC"))
        return FieldType::Float;
    return FieldType::Unknown;
}

SqliteCursor::SqliteCursor(std::shared_ptr<SqliteConnection> conn, QString sql, sqlite3_stmt* stmt,
                           const std::vector<FieldType>& hints)
    : conn_(std::move(conn)), sql_(std::move(sql)), stmt_(stmt)
{
    const int n = sqlite3_column_count(stmt_);
    columns_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[static_cast<size_t>(i)];
        c.name = QString::fromUtf8(sqlite3_column_name(stmt_, i));
        if (static_cast<size_t>(i) < hints.size() && hints[static_cast<size_t>(i)] != FieldType::Unknown)
            c.type = hints[static_cast<size_t>(i)];
        else
            c.type = typeFromDeclaration(sqlite3_column_decltype(stmt_, i));
    }
    try {
        pending_ = step();
    } catch (...) {
        conn_->release(sql_, stmt_);
        stmt_ = nullptr;
        throw;
    }
    // Columns the statement gives no type take it from the first row.
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[static_cast<size_t>(i)];
        if (c.type != FieldType::Unknown)
            continue;
        switch (pending_ ? sqlite3_column_type(stmt_, i) : SQLITE_NULL) {
        case SQLITE_INTEGER: c.type = FieldType::Integer; break;
        case SQLITE_FLOAT: c.type = FieldType::Float; break;
        case SQLITE_BLOB: c.type = FieldType::Blob; break;
        default: c.type = FieldType::String; break;
        }
    }
}

SqliteCursor::~SqliteCursor()
{
    if (stmt_)
        conn_->release(sql_, stmt_);
}

bool SqliteCursor::step()
{
    if (done_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    throw DbError(rc == SQLITE_INTERRUPT ? QStringLiteral("ORA-01013: user requested cancel of current operation")
                                         : oracleStyleMessage(msg));
}

bool SqliteCursor::next()
{
    if (pending_) {
        pending_ = false;
        return true;
    }
    return step();
}

namespace {

// Whatever the engine computed, a value leaves here only as Oracle could
// hold it: a date in years 1 to 9999, a number below 1E126 in magnitude.
Value dateValue(double jd)
{
    if (!isOracleDate(jd))
        throw DbError(QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"), 1841);
    return Value::dateTime(jd);
}

Value numberValue(double v, FieldType t)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e126)
        throw DbError(QStringLiteral("ORA-01426: numeric overflow"), 1426);
    // Below 2^63 the conversion is defined; a larger whole number stays a float.
    if (t == FieldType::Integer && std::fabs(v) < 9.2e18 && v == std::trunc(v))
        return Value::integer(static_cast<int64_t>(v));
    return Value::real(v);
}

}  // namespace

Value SqliteCursor::value(int i) const
{
    const FieldType t = columns_.at(static_cast<size_t>(i)).type;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt_, i);
        if (t == FieldType::DateTime || t == FieldType::Date)
            return dateValue(static_cast<double>(v));
        if (t == FieldType::Float)
            return Value::real(static_cast<double>(v));
        return Value::integer(v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt_, i);
        if (t == FieldType::DateTime || t == FieldType::Date)
            return dateValue(v);
        return numberValue(v, t);
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return Value::blob(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        const QString s = QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
        if (t == FieldType::Integer || t == FieldType::Float) {
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok && std::isfinite(d))
                return numberValue(d, t);
        }
        return Value::text(s);
    }
    }
}

const ColumnInfo& DoneCursor::column(int) const
{
    throw DbError(QStringLiteral("The statement returns no columns"));
}

}  // namespace est30::db::sqlite
