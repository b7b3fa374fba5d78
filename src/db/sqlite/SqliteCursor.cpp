/*
 * Reads the rows of one prepared SELECT and turns the engine's values into Values typed by column.
 * The constructor sets each column's type from the translator's hints, then from the declared type
 * through typeFromDeclaration, and for any still unknown from the first row's storage class,
 * stepping that row at once. The StatementMemo handed over by acquire() carries column info and
 * recently decoded texts across runs of one statement, and it returns to the connection with the
 * statement when the cursor is destroyed. Dates and numbers out of range raise DbError as they are
 * read.
 */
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
    // The declaration is upper-cased into the stack buffer and cut at 127 characters.
    for (; decl[n] && n + 1 < sizeof d; ++n)
        d[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(decl[n])));
    d[n] = 0;
    const auto has = [&d](const char* word) { return std::strstr(d, word) != nullptr; };
    // Checks run in this order and the first hit wins: "TIMESTAMP" gives DateTime, "VARCHAR2(30)"
    // gives String, "NUMBER(10)" gives Float.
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

QString StatementMemo::text(size_t column, const char* p, int bytes)
{
    // A column's texts repeat row after row (users, sectors, products, an
    // operation's name), in a few values each.
    if (bytes <= 0 || bytes > 256)
        return QString::fromUtf8(p, bytes);
    const QByteArrayView utf8(p, bytes);
    // A few bytes pick the slot: the values of one column differ in length
    // or in them, and a clash costs only the text being made again.
    const auto u = [p](int i) { return static_cast<size_t>(static_cast<unsigned char>(p[i])); };
    // The slot comes from the length and three bytes. For "ABC": 3*7 + 65*3 + 66*5 + 67 = 613, and
    // 613 % 16 = 5.
    const size_t slot = (static_cast<size_t>(bytes) * 7 + u(0) * 3 + u(bytes / 2) * 5 + u(bytes - 1)) % kTextsPerColumn;
    Text& t = texts[column * kTextsPerColumn + slot];
    // On a hit the stored QString is returned, and the row shares it without decoding again. A
    // clash overwrites the slot.
    if (t.utf8 != utf8) {
        t.utf8 = utf8.toByteArray();
        t.text = QString::fromUtf8(p, bytes);
    }
    return t.text;
}

SqliteCursor::SqliteCursor(std::shared_ptr<SqliteConnection> conn, QString sql, sqlite3_stmt* stmt,
                           const std::vector<FieldType>& hints, std::shared_ptr<StatementMemo> memo)
    : conn_(std::move(conn)), sql_(std::move(sql)), stmt_(stmt), memo_(std::move(memo))
{
    const int n = sqlite3_column_count(stmt_);
    const auto count = static_cast<size_t>(n);
    // Without a memo from an earlier run, a fresh one starts empty.
    if (!memo_)
        memo_ = std::make_shared<StatementMemo>();
    StatementMemo& m = *memo_;
    // A changed column count clears all column info and cached texts.
    if (m.declared.size() != count) {
        m.declared.assign(count, {});
        m.madeFrom.assign(2 * count, nullptr);
        m.texts.assign(count * StatementMemo::kTextsPerColumn, {});
    }
    for (size_t i = 0; i < count; ++i) {
        // The engine keeps these texts until the statement is prepared
        // anew (the schema changed): other texts, the columns made again.
        const char* name = sqlite3_column_name(stmt_, static_cast<int>(i));
        const char* declared = sqlite3_column_decltype(stmt_, static_cast<int>(i));
        // Compared by address, not by text: unchanged pointers mean the same engine strings, so
        // names and types are not worked out again.
        if (!name || name != m.madeFrom[2 * i] || declared != m.madeFrom[2 * i + 1]) {
            m.declared[i].name = QString::fromUtf8(name);
            m.declared[i].type = typeFromDeclaration(declared);
            m.madeFrom[2 * i] = name;
            m.madeFrom[2 * i + 1] = declared;
        }
    }
    columns_ = m.declared;
    // A hint other than Unknown overrides the declared type.
    for (size_t i = 0; i < count && i < hints.size(); ++i)
        if (hints[i] != FieldType::Unknown)
            columns_[i].type = hints[i];
    try {
        // A failing statement fails here. The statement goes back to the connection before the
        // exception leaves.
        pending_ = step();
    } catch (...) {
        conn_->release(sql_, stmt_, std::move(memo_));
        stmt_ = nullptr;
        throw;
    }
    // Columns the statement gives no type take it from the first row.
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[static_cast<size_t>(i)];
        if (c.type != FieldType::Unknown)
            continue;
        // When there is no row, or the first row holds NULL, the column is typed String.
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
    // A cursor that released its statement in the constructor does not release it again.
    if (stmt_)
        conn_->release(sql_, stmt_, std::move(memo_));
}

bool SqliteCursor::step()
{
    // Once finished, the statement is not stepped again and next() keeps answering false.
    if (done_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    // An interrupt from interrupt() or from the progress handler reports ORA-01013; any other
    // error is mapped by oracleStyleMessage().
    throw DbError(rc == SQLITE_INTERRUPT ? QStringLiteral("ORA-01013: user requested cancel of current operation")
                                         : oracleStyleMessage(msg));
}

bool SqliteCursor::next()
{
    // The first row, already stepped by the constructor, is handed out once before stepping again.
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
    // A rejected value raises ORA-01841 with code 1841.
    if (!isOracleDate(jd))
        throw DbError(QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"), 1841);
    return Value::dateTime(jd);
}

Value numberValue(double v, FieldType t)
{
    // Infinity, NaN and 1e130 all raise ORA-01426 with code 1426.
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
    // at() throws for an index outside the columns.
    const FieldType t = columns_.at(static_cast<size_t>(i)).type;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt_, i);
        // An integer in a date column goes through the same date check as a float.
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
        // The bytes are copied, because the engine's pointer is valid only until the next step.
        return Value::blob(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // Text is decoded through the memo's cache for this column.
        const QString s = memo_->text(static_cast<size_t>(i), p, sqlite3_column_bytes(stmt_, i));
        // Text in a numeric column is parsed: "12.5" in a Float column becomes real 12.5, while
        // text that does not parse stays text.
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
    // A DoneCursor has no columns, so any index throws.
    throw DbError(QStringLiteral("The statement returns no columns"));
}

}  // namespace est30::db::sqlite
