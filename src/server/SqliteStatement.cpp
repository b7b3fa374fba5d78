/*
 * Wraps the SQLite C API so every failure surfaces as a db::DbError carrying the connection's
 * message. Statement owns one prepared statement from construction to destruction. Callers bind
 * parameters, step through rows and read columns, then reset it to run it again.
 */
#include "server/SqliteStatement.h"

#include "db/DbError.h"

#include <sqlite3.h>

namespace est30::server {

void throwSqliteError(sqlite3* db, const QString& context)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    // An empty context gives the bare SQLite message; otherwise the context is prefixed, as in
    // "registering X: message".
    throw db::DbError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg);
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred; it must be released with sqlite3_free, which
        // accepts null.
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(err);
        throw db::DbError(msg);
    }
}

void exec(sqlite3* db, const QString& sql)
{
    exec(db, sql.toUtf8().constData());
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db)
{
    // On failure SQLite leaves stmt_ null, and because the constructor throws, no destructor runs.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throwSqliteError(db, QString());
}

// The UTF-8 temporary lives until the delegated constructor returns, which is enough because
// preparation compiles the text at once.
Statement::Statement(sqlite3* db, const QString& sql) : Statement(db, sql.toUtf8().constData()) {}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bindNull(int i) { sqlite3_bind_null(stmt_, i); }
void Statement::bindInt(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
void Statement::bindDouble(int i, double v) { sqlite3_bind_double(stmt_, i, v); }

void Statement::bindText(int i, const QString& v)
{
    const QByteArray u = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed when
    // this returns.
    sqlite3_bind_text(stmt_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void Statement::bindStaticText(int i, const char* utf8)
{
    // SQLITE_STATIC skips the copy, so the caller must keep utf8 valid for as long as the
    // statement may read it.
    sqlite3_bind_text(stmt_, i, utf8, -1, SQLITE_STATIC);
}

void Statement::bindBlob(int i, const QByteArray& v)
{
    // A null QByteArray binds SQL NULL, while an empty but non-null one binds a zero-length blob.
    if (v.isNull())
        sqlite3_bind_null(stmt_, i);
    else
        sqlite3_bind_blob(stmt_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Read before the reset, so the message is the one from the failed step.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw db::DbError(msg);
}

void Statement::run()
{
    while (step()) {
    }
    // Leaves the statement ready to be rebound and run again.
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
}

bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t Statement::columnInt(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::columnDouble(int col) const { return sqlite3_column_double(stmt_, col); }

QString Statement::columnText(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // The byte count keeps embedded nulls, and sqlite3_column_text is called first, as SQLite
    // requires for a correct count. A NULL column gives a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col)) : QString();
}

QByteArray Statement::columnBlob(int col) const
{
    const void* p = sqlite3_column_blob(stmt_, col);
    // NULL and zero-length blobs both give a null QByteArray.
    return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : QByteArray();
}

int64_t queryInt(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    // A query that returns no rows gives 0, the same as a count of zero.
    return st.step() ? st.columnInt(0) : 0;
}

}  // namespace est30::server
