/*
 * Runs the demo-db command. It parses the path and options into DemoOptions, refuses anything that
 * looks like a connection string, and builds the file through buildDemoDatabase, showing a
 * percentage on a terminal. It then records the file's SQLite URI and the user in the settings and
 * prints the build summary. Option and usage mistakes leave as DbError.
 */
#include "DemoDbCommand.h"

#include "data/Settings.h"
#include "db/DbError.h"
#include "db/SecretText.h"
#include "server/DemoDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <unistd.h>

namespace est30::tool {

using est30::db::DbError;

int runDemoDbCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    est30::server::DemoOptions opts;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Reads the option's value and moves i past it. The reference a still names the option, so
        // the message names the option, not its value.
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                throw DbError(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        bool ok = true;
        if (a == QLatin1String("--lots"))
            opts.lots = next().toLongLong(&ok);
        else if (a == QLatin1String("--seed"))
            opts.seed = next().toULongLong(&ok);
        else if (a == QLatin1String("--user"))
            opts.user = next().toUpper();
        else if (a == QLatin1String("--force"))
            opts.force = true;
        else if (a.startsWith(QLatin1String("--")))
            throw DbError(QStringLiteral("unknown option %1").arg(est30::db::withoutPasswords(a)));
        else if (path.isEmpty())
            path = a;
        else
            throw DbError(QStringLiteral("one database path only"));
        // Checked after every argument. ok stays true for options that parse no number, and a
        // value that parses but is negative, such as --lots -5, is refused.
        if (!ok || opts.lots < 0)
            throw DbError(QStringLiteral("%1 needs a whole number").arg(a));
    }
    // Drops the 7-character scheme, so sqlite:plant.db builds plant.db.
    if (path.startsWith(QLatin1String("sqlite:")))
        path = path.mid(7);
    // A connection string is no file to build: the tools read odbc:... as
    // ODBC, never as this file, and its password would become a file name.
    if (path.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive) ||
        (path.contains(QLatin1Char(';')) && !est30::db::passwordsIn(path).isEmpty()))
        throw DbError(QStringLiteral("demo-db builds a database file: '%1' is a connection string").arg(est30::db::withoutPasswords(path)));
    if (path.isEmpty())
        throw DbError(QStringLiteral("usage: est30 demo-db PATH [--lots N] [--seed S] [--user NAME] [--force]"));

    opts.notice = [&err](const QString& note) { err << note << '\n' << Qt::flush; };
    const bool terminal = isatty(STDERR_FILENO);
    int lastPercent = -1;
    QElapsedTimer timer;
    timer.start();
    const auto summary = est30::server::buildDemoDatabase(path, opts, [&](qint64 done, qint64 total) {
        if (!terminal || total <= 0)
            return;
        // A line is written only when the whole percent changes: 250 of 1000 gives 25, and later
        // calls still at 25 write nothing.
        const int percent = static_cast<int>(done * 100 / total);
        if (percent != lastPercent) {
            lastPercent = percent;
            err << "\rbuilding demo plant: " << percent << "%" << Qt::flush;
        }
    });
    // Ends the progress line, which was written without a line break.
    if (terminal)
        err << '\n';
    // Point the tools and the module at the new plant unless the settings say otherwise.
    est30::data::Settings s;
    // The path is made absolute, so the stored URI still finds the file when a tool runs from
    // another directory.
    s.uri = QStringLiteral("sqlite:") + QFileInfo(path).absoluteFilePath();
    s.userName = opts.user;
    est30::data::Settings::storeMissing(s);
    // Elapsed milliseconds are shown as seconds with one decimal, so 12345 ms prints as 12.3 s.
    out << "Built " << path << ": " << summary.lots << " lots (" << summary.blockedLots << " blocked, " << summary.cancelledLots
        << " cancelled), " << summary.historyRows << " history rows in " << QString::number(timer.elapsed() / 1000.0, 'f', 1)
        << " s\n";
    return 0;
}

}  // namespace est30::tool
