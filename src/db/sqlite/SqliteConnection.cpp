/*
 * Runs one database session on an SQLite file. The constructor opens and checks the file and
 * installs the session's functions, and execute() translates each statement and dispatches it by
 * kind. Role and transaction statements act at once, while DML and anonymous blocks run every
 * translated statement inside a savepoint, so a failure undoes all of them. A query becomes a
 * SqliteCursor that holds its prepared statement until it is destroyed. Prepared statements pass
 * between acquire() and release(), which keep the last one let go apart and others keyed by their
 * text, and engine errors leave as DbError through oracleStyleMessage().
 */
#include "db/sqlite/SqliteConnection.h"

#include "db/DbError.h"
#include "db/SecretText.h"
#include "db/sqlite/EmbeddedServer.h"
#include "db/sqlite/SqliteCursor.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace est30::db::sqlite {

namespace {

// Reads the connection's latest error text, so it must run before any other call on db can replace
// that text.
[[noreturn]] void fail(sqlite3* db)
{
    throw DbError(oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace

void disableAllocationCounts()
{
    // This is a start-up setting of sqlite3_config, so it takes effect only before the engine
    // initializes; the return code is not checked.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

QString oracleStyleMessage(const QString& m)
{
    // A text that already carries an ORA- code comes back unchanged, so a message mapped once is
    // not wrapped a second time.
    if (m.startsWith(QLatin1String("ORA-")))
        return m;
    struct Rule {
        const char* prefix;
        const char* oracle;
    };
    // Rules are tried in order by prefix and the first match wins; "near " catches the engine's
    // syntax errors. Example: "no such table: T" becomes "ORA-00942: table or view does not exist
    // (no such table: T)".
    static const Rule rules[] = {
        {"no such table", "ORA-00942: table or view does not exist"},
        {"no such column", "ORA-00904: invalid identifier"},
        {"UNIQUE constraint failed", "ORA-00001: unique constraint violated"},
        {"FOREIGN KEY constraint failed", "ORA-02291: integrity constraint violated - parent key not found"},
        {"NOT NULL constraint failed", "ORA-01400: cannot insert NULL"},
        {"no such function", "ORA-00904: invalid identifier"},
        {"near ", "ORA-00900: invalid SQL statement"},
        {"incomplete input", "ORA-00900: invalid SQL statement"},
        {"database is locked", "ORA-00054: resource busy"},
        {"attempt to write a readonly database", "ORA-16000: database open for read-only access"},
        {"string or blob too big", "ORA-01489: result of string concatenation is too long"},
        {"parser stack overflow", "unsupported in the embedded database: statement nested too deeply"},
    };
    for (const Rule& r : rules)
        if (m.startsWith(QLatin1String(r.prefix)))
            return QStringLiteral("%1 (%2)").arg(QLatin1String(r.oracle), m);
    // A message that no rule knows passes through as the engine wrote it.
    return m;
}

void bindValues(sqlite3_stmt* stmt, const std::vector<Value>& values)
{
    // Each index from 1 to the engine's parameter count takes a value. A ?N name selects
    // values[N-1], and an index without such a name uses its own position. With two values, a ?3
    // throws "Parameter 3 has no value".
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        // ?N names the N-th parameter of the original text.
        const int ordinal = name && name[0] == '?' ? std::atoi(name + 1) : i;
        if (ordinal < 1 || static_cast<size_t>(ordinal) > values.size())
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(ordinal));
        const Value& v = values[static_cast<size_t>(ordinal - 1)];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case Value::Kind::Null: rc = sqlite3_bind_null(stmt, i); break;
        case Value::Kind::Integer: rc = sqlite3_bind_int64(stmt, i, v.rawInt()); break;
        case Value::Kind::Float:
        // A DateTime is bound as the same double as a Float, so the engine stores it as a real.
        case Value::Kind::DateTime: rc = sqlite3_bind_double(stmt, i, v.rawDouble()); break;
        case Value::Kind::Text:
            if (v.textRef().isEmpty()) {
                rc = sqlite3_bind_null(stmt, i);  // Oracle reads '' as null
            } else {
                const QByteArray u = v.textRef().toUtf8();
                // SQLITE_TRANSIENT makes the engine copy the bytes, since u is destroyed at the
                // end of this branch.
                rc = sqlite3_bind_text(stmt, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            }
            break;
        case Value::Kind::Blob:
            // The blob is copied too, so the Value need not outlive the binding.
            rc = sqlite3_bind_blob(stmt, i, v.blobRef().constData(), static_cast<int>(v.blobRef().size()), SQLITE_TRANSIENT);
            break;
        }
        // Any bind failure is reported with the message of the statement's own connection.
        if (rc != SQLITE_OK)
            fail(sqlite3_db_handle(stmt));
    }
}

SqliteConnection::SqliteConnection(const QString& path, const ConnectOptions& options) : path_(path)
{
    // Refuses to go on without an embedded server, which later supplies the schema check, the
    // session hook and the catalog.
    const EmbeddedServer* server = embeddedServer();
    if (!server)
        throw DbError(QStringLiteral("The embedded database is not available in this program"));
    // A connection string that reached this driver as a file name (an ODBC
    // scheme in capitals or mistyped) keeps its password out of the message.
    const QString shown = withoutPasswords(path);
    // Checked first so that a missing path, or one naming a directory, gets its own message rather
    // than the engine's open error.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Database file not found: %1").arg(shown));
    const QByteArray p = path.toUtf8();
    // Opens read-write without creating, and with SQLITE_OPEN_NOMUTEX, so one thread at a time may
    // use this handle.
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // The engine's message is read before closing, because closing frees the handle that holds
        // it.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(shown, msg));
    }
    // Primary result codes only, so the SQLITE_NOTADB comparison below needs no masking.
    sqlite3_extended_result_codes(db_, 0);
    busyTimeoutMs_ = options.busyTimeoutMs;
    // A locked database is retried for up to busyTimeoutMs_ milliseconds before SQLITE_BUSY.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    try {
        // Opening does not read the file; this first query makes the engine read it, so a file
        // that is not a database, or cannot be read, fails here, inside the try whose catch closes
        // the handle.
        if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Only a file SQLite cannot take for a database is "not a
            // database": one another process is writing, or that cannot be
            // read now, says why.
            if (sqlite3_errcode(db_) == SQLITE_NOTADB)
                throw DbError(QStringLiteral("%1 is not a database").arg(shown));
            throw DbError(QStringLiteral("Cannot open %1: %2").arg(shown, oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(db_)))));
        }
        if (!server->hasSchema(db_))
            throw DbError(QStringLiteral("%1 is a database without the KRELO schemas (build one with: est30 demo-db PATH)").arg(shown));
        // The user is kept trimmed and upper case: " ab " is stored as "AB".
        state_.user = options.user.trimmed().toUpper();
        // The address of state_ is handed to the engine and the server here, so state_ must live
        // as long as db_. The functions are registered before the session is attached, and the
        // translator is built last.
        registerOracleFunctions(db_, &state_);
        server->attachSession(db_, &state_);
        translator_ = std::make_unique<OracleTranslator>(server->catalog(), db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    // close() returns at once when db_ is null.
    close();
}

void SqliteConnection::close()
{
    // Repeated calls do nothing, so the destructor can call it after an explicit close.
    if (!db_)
        return;
    // A closed session calls no one back and keeps nothing of whoever hooked
    // it: the hook may be a plug-in's, unloaded before the session goes.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    progress_ = {};
    for (const Idle& i : std::as_const(idle_))
        sqlite3_finalize(i.stmt);
    idle_.clear();
    if (lastIdle_.stmt)
        sqlite3_finalize(lastIdle_.stmt);
    lastIdle_ = {};
    lastIdleSql_.clear();
    // close_v2 waits for statements still held by open cursors.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteConnection::interrupt()
{
    // sqlite3_interrupt may come from another thread. The running step then ends with
    // SQLITE_INTERRUPT, which SqliteCursor::step reports as ORA-01013.
    if (db_)
        sqlite3_interrupt(db_);
}

bool SqliteConnection::setProgressHandler(std::function<bool()> handler)
{
    // The handler is stored even with no open connection. The call reports true on every path.
    progress_ = std::move(handler);
    if (!db_)
        return true;
    // The engine calls back about every 100000 virtual machine instructions, and an empty handler
    // removes the callback altogether.
    if (progress_)
        sqlite3_progress_handler(
            db_, 100000,
            [](void* self) -> int {
                auto* c = static_cast<SqliteConnection*>(self);
                // A handler answering false yields 1, which stops the running statement as
                // interrupted. An empty progress_ lets it go on.
                return c->progress_ && !c->progress_() ? 1 : 0;
            },
            this);
    else
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return true;
}

sqlite3_stmt* SqliteConnection::acquire(const QString& sql, std::shared_ptr<StatementMemo>* memo)
{
    if (!db_)
        throw DbError::notConnected();
    // Looks first at the statement released last, by comparing text, then in the hash, and
    // prepares the text only when both miss.
    if (lastIdle_.stmt && lastIdleSql_ == sql) {
        sqlite3_stmt* s = lastIdle_.stmt;
        // The memo leaves with its statement, so the next cursor reuses the column info and texts
        // of the earlier run.
        if (memo)
            *memo = std::move(lastIdle_.memo);
        lastIdle_ = {};
        lastIdleSql_.clear();
        return s;
    }
    if (auto it = idle_.find(sql); it != idle_.end()) {
        sqlite3_stmt* s = it->stmt;
        if (memo)
            *memo = std::move(it->memo);
        idle_.erase(it);
        return s;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray u = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells the engine the statement will be kept and reused.
    if (sqlite3_prepare_v3(db_, u.constData(), static_cast<int>(u.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db_);
    // Text holding only whitespace or comments prepares without error yet yields no statement,
    // which is refused here.
    if (!s)
        throw DbError(QStringLiteral("ORA-00900: invalid SQL statement (empty statement)"));
    return s;
}

void SqliteConnection::release(const QString& sql, sqlite3_stmt* stmt, std::shared_ptr<StatementMemo> memo)
{
    // Reset and cleared, the statement goes back with no current row and every parameter null.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // After close, or when the same text is already kept last, the statement is finalized instead,
    // so at most one copy of each text waits.
    if (!db_ || (lastIdle_.stmt && lastIdleSql_ == sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    // The one let go before joins the others (one kept per text, 65 at most).
    if (lastIdle_.stmt) {
        // The previous last statement enters the hash only when its text is absent and the hash
        // holds at most 63 entries. At 64 entries it is finalized instead, so the hash never grows
        // past 64.
        if (idle_.contains(lastIdleSql_) || idle_.size() > 63)
            sqlite3_finalize(lastIdle_.stmt);
        else
            idle_.insert(lastIdleSql_, std::move(lastIdle_));
    }
    // The statement just released becomes the one compared first by the next acquire().
    lastIdle_ = Idle{stmt, std::move(memo)};
    lastIdleSql_ = sql;
}

void SqliteConnection::setCacheKiB(int kib)
{
    // A closed connection, or a size of zero or less, leaves the cache as it is.
    if (!db_ || kib <= 0)
        return;
    // cache_size also bounds the sorter's memory (never below 250 pages);
    // temporary tables keep the engine's default.
    exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(kib)).constData());
}

void SqliteConnection::exec(const char* sql)
{
    // Errors leave through fail() with the connection's message.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db_);
}

void SqliteConnection::setAutoCommit(bool on)
{
    if (on == autoCommit_)
        return;
    // Turning auto-commit back on commits a transaction that beginIfNeeded() opened, so pending
    // changes are kept.
    if (on && db_ && !sqlite3_get_autocommit(db_))
        exec("COMMIT");
    autoCommit_ = on;
}

void SqliteConnection::holdReads(bool on)
{
    // Without auto-commit the transactions are the session's own.
    if (!db_ || !autoCommit_ || on == readsHeld_)
        return;
    if (on) {
        // Deferred: the first statement that reads takes the lock.
        if (sqlite3_get_autocommit(db_))
            readsHeld_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        return;
    }
    // Cleared before ending, so a failed end is not tried again by a later call.
    readsHeld_ = false;
    // Nothing was changed in it; a COMMIT that an interrupt from another
    // thread stopped half-way is tried once more, then rolled back.
    for (const char* end : {"COMMIT", "COMMIT", "ROLLBACK"})
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, end, nullptr, nullptr, nullptr);
}

void SqliteConnection::beginIfNeeded()
{
    // Only changes open it: a reader outside a transaction holds no lock
    // between statements, so the host's own connection is not kept waiting.
    if (!autoCommit_ && sqlite3_get_autocommit(db_))
        exec("BEGIN");
}

void SqliteConnection::runTransaction(const Translation& t)
{
    using Verb = Translation::Verb;
    // The savepoint name is quoted as an identifier with inner quotes doubled: a"b becomes "a""b".
    const QByteArray quoted = QStringLiteral("\"%1\"").arg(QString(t.savepoint).replace(u'"', QLatin1String("\"\""))).toUtf8();
    // With auto-commit on or no transaction open, nothing can be committed, rolled back or rolled
    // back to.
    if (autoCommit_ || sqlite3_get_autocommit(db_)) {
        // Nothing is pending: every statement was kept as it ran (or nothing ran).
        if (t.verb == Verb::RollbackTo)
            throw DbError(QStringLiteral("ORA-01086: savepoint '%1' never established in this session or is invalid").arg(t.savepoint),
                          1086);
        // Under auto-commit COMMIT, ROLLBACK and SAVEPOINT do nothing. Without auto-commit, COMMIT
        // and ROLLBACK return, while a SAVEPOINT first opens a transaction so that a later
        // ROLLBACK TO has something to undo.
        if (t.verb != Verb::Savepoint || autoCommit_)
            return;
        exec("BEGIN");
    }
    switch (t.verb) {
    case Verb::Commit: exec("COMMIT"); break;
    case Verb::Rollback: exec("ROLLBACK"); break;
    case Verb::Savepoint: exec(QByteArray("SAVEPOINT " + quoted).constData()); break;
    case Verb::RollbackTo:
        // The engine's "no such savepoint" becomes ORA-01086 with code 1086, as in the branch
        // above. Any other failure goes through fail().
        if (sqlite3_exec(db_, QByteArray("ROLLBACK TO " + quoted).constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (QString::fromUtf8(sqlite3_errmsg(db_)).startsWith(QLatin1String("no such savepoint")))
                throw DbError(
                    QStringLiteral("ORA-01086: savepoint '%1' never established in this session or is invalid").arg(t.savepoint), 1086);
            fail(db_);
        }
        break;
    }
}

void SqliteConnection::runBlock(const Translation& t, const BoundStatement& stmt)
{
    // An anonymous block is one statement: all of it or nothing.
    exec("SAVEPOINT est30_block");
    try {
        for (const QString& sql : t.statements) {
            // Each statement of the block is bound from the same values, and bindValues picks them
            // by ?N.
            sqlite3_stmt* s = acquire(sql);
            try {
                bindValues(s, stmt.values);
                int rc;
                // Rows are stepped through and thrown away, since a block returns none.
                while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
                if (rc != SQLITE_DONE)
                    fail(db_);
            } catch (...) {
                // Released on failure as well, so the statement is reset and returns to the cache.
                release(sql, s);
                throw;
            }
            release(sql, s);
        }
    } catch (...) {
        // Errors of this undo are ignored, so the original exception is the one that propagates.
        sqlite3_exec(db_, "ROLLBACK TO est30_block; RELEASE est30_block", nullptr, nullptr, nullptr);
        throw;
    }
    exec("RELEASE est30_block");
}

std::unique_ptr<Cursor> SqliteConnection::execute(const BoundStatement& stmt)
{
    if (!db_)
        throw DbError::notConnected();
    // The translation comes by reference from the translator.
    const Translation& t = translator_->translate(stmt.sql);
    // A change is kept as it runs, as auto-commit promises: no read held open takes it in.
    if (readsHeld_ && t.kind != Translation::Kind::Query)
        holdReads(false);
    switch (t.kind) {
    case Translation::Kind::SetRole:
        // The server checks the role's password. On success the role is stored upper case and no
        // rows are reported.
        if (!embeddedServer()->checkRolePassword(db_, t.role, t.password))
            throw DbError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(t.role.toUpper()), 1979);
        state_.enabledRole = t.role.toUpper();
        return std::make_unique<DoneCursor>(0);
    case Translation::Kind::Transaction:
        runTransaction(t);
        return std::make_unique<DoneCursor>(0);
    case Translation::Kind::Block:
        beginIfNeeded();
        runBlock(t, stmt);
        return std::make_unique<DoneCursor>(0);
    case Translation::Kind::Dml: {
        beginIfNeeded();
        // Like a block, all statements of one DML succeed or are undone together, but here their
        // row counts are also summed.
        exec("SAVEPOINT est30_dml");
        int64_t changes = 0;
        try {
            for (const QString& sql : t.statements) {
                sqlite3_stmt* s = acquire(sql);
                try {
                    bindValues(s, stmt.values);
                    int rc;
                    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {}
                    if (rc != SQLITE_DONE)
                        fail(db_);
                    // sqlite3_changes64 counts the last statement's rows: statements changing 3
                    // and 2 rows report 5.
                    changes += sqlite3_changes64(db_);
                } catch (...) {
                    release(sql, s);
                    throw;
                }
                release(sql, s);
            }
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK TO est30_dml; RELEASE est30_dml", nullptr, nullptr, nullptr);
            throw;
        }
        exec("RELEASE est30_dml");
        return std::make_unique<DoneCursor>(changes);
    }
    case Translation::Kind::Query:
        break;
    }
    // A query whose translation holds no statement is refused before anything is prepared.
    if (t.statements.isEmpty())
        throw DbError(QStringLiteral("ORA-00900: invalid SQL statement"));
    // Only the first translated statement of a query is run.
    const QString& sql = t.statements.first();
    std::shared_ptr<StatementMemo> memo;
    sqlite3_stmt* s = acquire(sql, &memo);
    try {
        bindValues(s, stmt.values);
    } catch (...) {
        release(sql, s, std::move(memo));
        throw;
    }
    // shared_from_this requires the connection to be owned by a shared_ptr. The cursor keeps the
    // connection alive and releases the statement to it when destroyed.
    return std::make_unique<SqliteCursor>(shared_from_this(), sql, s, t.columnHints, std::move(memo));
}

}  // namespace est30::db::sqlite
