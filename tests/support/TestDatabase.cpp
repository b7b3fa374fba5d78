/*
 * Makes a throwaway KRELO database file in a temporary directory, opens a session on it as the
 * given user and wraps it in a Database that scripts run through. The constructor creates the file
 * with createEmpty, opens the connection, attaches it to the Database and sets the session's NLS
 * parameters, in that order.
 */
#include "TestDatabase.h"

#include "ScriptSplitter.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "server/EmbeddedKrelo.h"
#include "server/ServerSchema.h"

#include <QFile>
#include <sqlite3.h>

namespace est30::testing {

using namespace est30::db;

void TestDatabase::createEmpty(const QString& path)
{
    // The embedded server is installed before the schema is created; the raw handle is closed both
    // on success and before an exception is passed on.
    est30::server::installEmbeddedServer();
    sqlite3* raw = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK)
        throw DbError(QStringLiteral("cannot create %1").arg(path));
    try {
        est30::server::createSchema(raw);
    } catch (...) {
        sqlite3_close(raw);
        throw;
    }
    sqlite3_close(raw);
}

TestDatabase::TestDatabase(const QString& user, const QString& name)
{
    path_ = dir_.filePath(QStringLiteral("plant.db"));
    createEmpty(path_);
    ConnectOptions o;
    o.user = user;
    // The connection string is "sqlite:" followed by the file path.
    conn_ = Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path_, o);
    db_ = std::make_unique<Database>(name);
    db_->setHandle(conn_.get());
    runScript(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
}

TestDatabase::~TestDatabase()
{
    // db_ was given conn_'s raw pointer, so it is released before the connection is closed.
    db_.reset();
    if (conn_)
        conn_->close();
}

void TestDatabase::runScript(const QString& script)
{
    Query q(db_.get());
    // Statements run in script order; one that throws stops the rest.
    for (const QString& st : est30::tool::splitScript(script)) {
        q.setText(st);
        q.ExecSQL();
    }
}

void TestDatabase::runFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(path));
    runScript(QString::fromUtf8(f.readAll()));
}

void TestDatabase::loadPlantFixture()
{
    runFile(QStringLiteral(EST30_SOURCE_DIR "/tests/statements/fixture.sql"));
}

// Reads the query from its current row to Eof, leaving it at the end; header and rows are joined
// with '|'.
QStringList csvRows(Query& q)
{
    QStringList rows;
    QStringList header;
    for (int i = 0; i < q.FieldCount(); ++i)
        header << q.Fields(i).FieldName();
    rows << header.join(QLatin1Char('|'));
    for (; !q.Eof(); q.Next()) {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).AsString();
        rows << r.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace est30::testing
