/*
 * Helpers for the server tests. TempKreloDb builds the full schema in a file inside its temporary
 * directory. TestSession opens that file, sets its session user, registers ora_user and attaches
 * its SessionState, then runs SQL through raw SQLite calls. Query results become text, with NULL
 * shown as <null> and cells joined by pipes, and any SQLite error becomes a DbError carrying
 * SQLite's message. fileMode reports a file's permission bits.
 */
#include "ServerTestDb.h"

#include "db/DbError.h"
#include "server/ServerSchema.h"
#include "server/Session.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace est30::server::test {

namespace {

// SQL function ora_user(). It returns the user stored in the SessionState passed as user data at
// registration.
void oraUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* state = static_cast<db::sqlite::SessionState*>(sqlite3_user_data(ctx));
    const QByteArray u = state->user.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since u is freed when this returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// For example, integer 7 gives "7" and real 2460747.5 gives "2460747.5". Seventeen significant
// digits let a double read back unchanged. Any other type is read as text.
QString cellText(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return QStringLiteral("<null>");
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(st, col), 'g', 17);
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
    }
}

}  // namespace

TestSession::TestSession(const QString& path, const QString& user)
    : state_(std::make_unique<db::sqlite::SessionState>())
{
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
        throw db::DbError(QStringLiteral("cannot open %1").arg(path));
    state_->user = user;
    // The function is marked innocuous so views and triggers may call it. SQLite gets no
    // destructor, because state_ owns the state.
    sqlite3_create_function_v2(db_, "ora_user", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, state_.get(), oraUser, nullptr,
                               nullptr, nullptr);
    attachSession(db_, state_.get());
}

TestSession::~TestSession()
{
    // This runs before the members are destroyed, so state_ outlives the connection that points to
    // it.
    sqlite3_close(db_);
}

void TestSession::exec(const QString& sql)
{
    char* err = nullptr;
    // sqlite3_exec runs each statement in turn and stops at the first error. Statements that ran
    // before the error keep their effects.
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        throw db::DbError(msg);
    }
}

QStringList TestSession::rows(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    // Only the first statement in sql is prepared, and any text after it is ignored.
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << cellText(st, c);
        out << cells.join(QLatin1Char('|'));
    }
    // The statement is finalized before any throw, so it is released on both paths.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    return out;
}

// Returns the first column of the first row. NULL or no row gives an invalid QVariant.
QVariant TestSession::value(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    QVariant v;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: v = qlonglong(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: v = sqlite3_column_double(st, 0); break;
        case SQLITE_BLOB:
            v = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
            break;
        default: v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    // The message is read before finalize, and only for a step result other than a row or done.
    const QString err = rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    if (!err.isEmpty())
        throw db::DbError(err);
    return v;
}

// Returns an empty string on success or the DbError message on failure. Other exceptions still
// propagate.
QString TestSession::errorOf(const QString& sql)
{
    try {
        rows(sql);
        return {};
    } catch (const db::DbError& e) {
        return e.message();
    }
}

int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Mask 07777 keeps the permission and setuid/setgid/sticky bits and drops the file type. The
    // function returns -1 when stat fails.
    return int(st.st_mode & 07777);
}

TempKreloDb::TempKreloDb() : path(dir.filePath(QStringLiteral("krelo.db")))
{
    sqlite3* db = nullptr;
    // The connection exists only to build the schema. It is closed on both paths, and any error is
    // rethrown.
    sqlite3_open(path.toUtf8().constData(), &db);
    try {
        createSchema(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace est30::server::test
