#include "SqlCommand.h"

#include "CsvRows.h"
#include "ScriptSplitter.h"
#include "data/Settings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/SecretText.h"
#include "db/Session.h"

#include <QFile>
#include <QFileInfo>

namespace est30::tool {

using namespace est30::db;

QString toolUser(const QString& given)
{
    if (!given.isEmpty())
        return given.toUpper();
    return est30::data::Settings::load().userName.toUpper();
}

QString toolUri(const QString& db)
{
    // The schemes in any case, as the data layer reads them: "ODBC:DSN=..." is
    // no file name.
    if (db.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) || db.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive))
        return db;
    return QStringLiteral("sqlite:") + db;
}

static bool isQuery(const QString& statement)
{
    QString t = statement.trimmed();
    // Skip leading comments to find the first word.
    while (t.startsWith(QLatin1String("/*")) || t.startsWith(QLatin1String("--"))) {
        const int end = t.startsWith(QLatin1String("/*")) ? t.indexOf(QLatin1String("*/")) + 2 : t.indexOf(QLatin1Char('\n')) + 1;
        if (end <= 0)
            return false;
        t = t.mid(end).trimmed();
    }
    return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("with"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1Char('('));
}

int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString db, user, file, statement;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                throw DbError(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--db"))
            db = next();
        else if (a == QLatin1String("--user"))
            user = next();
        else if (a == QLatin1String("-f") || a == QLatin1String("--file"))
            file = next();
        else if (a.startsWith(QLatin1String("--")))
            throw DbError(QStringLiteral("unknown option %1").arg(withoutPasswords(a)));  // --db=odbc:...;PWD=...
        else
            statement = statement.isEmpty() ? a : statement + QLatin1Char(' ') + a;
    }
    if (db.isEmpty())
        throw DbError(QStringLiteral("--db PATH is required"));
    QString script = statement;
    if (!file.isEmpty()) {
        QFile f(file == QLatin1String("-") ? QString() : file);
        const bool ok = file == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly) : f.open(QIODevice::ReadOnly);
        if (!ok)
            throw DbError(QStringLiteral("cannot read %1").arg(file));
        script = QString::fromUtf8(f.readAll());
    }
    if (script.trimmed().isEmpty())
        throw DbError(QStringLiteral("nothing to run: give a statement or -f FILE"));

    ConnectOptions options;
    options.user = toolUser(user);
    options.password = est30::data::Settings::load().password;
    if (options.user.isEmpty())
        throw DbError(QStringLiteral("no database user: give --user NAME or set user_name in %1").arg(est30::data::Settings::filePath()));
    auto conn = Session::defaultSession().openConnection(toolUri(db), options);
    // Oracle's session rule: changes wait in a transaction for COMMIT or ROLLBACK.
    conn->setAutoCommit(false);
    Database database(QStringLiteral("est30_sql"));
    database.setHandle(conn.get());
    Query q(&database);
    q.setUnidirectional(true);
    auto run = [&](const QString& text) {
        q.setText(text);
        for (int i = 0; i < q.ParamCount(); ++i)
            q.bindNull(q.paramAt(i).name);
        if (isQuery(text)) {
            q.Open();
            writeCsvRows(q, out);
            q.Close();
        } else {
            q.ExecSQL();
        }
    };
    // As a client of the plant's server does right after logging on.
    try {
        run(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("session set-up failed: %1").arg(e.message()), e.code());
    }
    // What was not committed is undone; the failure reported is the one given.
    const auto rollBack = [&] {
        q.Close();
        out.flush();
        try {
            q.setText(QStringLiteral("ROLLBACK"));
            q.ExecSQL();
        } catch (const DbError&) {
        }
    };
    const QList<ScriptStatement> statements = splitScriptStatements(script);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        try {
            run(statements[i].text);
        } catch (const DbError& e) {
            // Stop at the first failure.
            rollBack();
            throw DbError(QStringLiteral("statement %1 (line %2): %3").arg(i + 1).arg(statements[i].line).arg(e.message()), e.code());
        }
    }
    // A successful script keeps what is left, as Oracle's command-line client
    // does on exit. That commit can fail too (the database busy, the disk full),
    // after rows that read like a success.
    try {
        run(QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        rollBack();
        throw DbError(QStringLiteral("the commit at the end of the script failed, nothing was committed: %1").arg(e.message()), e.code());
    }
    (void)err;
    return 0;
}

}  // namespace est30::tool
