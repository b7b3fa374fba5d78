// est30: the command-line tool of the module (demo database, SQL console,
// headless report).
#include "DemoDbCommand.h"
#include "ReportCommand.h"
#include "SqlCommand.h"
#include "ToolOutput.h"
#include "Usage.h"
#include "db/DbError.h"
#include "db/SecretText.h"
#include "db/odbc/OdbcDriver.h"
#include "db/sqlite/SqliteConnection.h"
#include "server/EmbeddedKrelo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    // This process is ours alone: the embedded engine's threads need not
    // count their allocations under one lock.
    est30::db::sqlite::disableAllocationCounts();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Qt reads the arguments as text in the locale's encoding and turns bytes
    // that are not into U+FFFD: a file name so read names another file. The
    // argument itself is not shown (a connection string may hold a password).
    for (int i = 1; i < argc; ++i)
        if (QFile::encodeName(QFile::decodeName(argv[i])) != QByteArray(argv[i])) {
            err << "est30: argument " << i
                << " is not valid text in the locale's encoding; rename the file or use a locale that reads it\n";
            return 2;
        }
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << est30::tool::toolUsage();
        return 2;
    }
    const QString first = args[0];
    if (first == QLatin1String("--version")) {
        out << "est30 " << EST30_VERSION << '\n';
        return 0;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        // "est30 help report" is "est30 report --help".
        const QString usage = args.size() > 1 ? est30::tool::commandUsage(args[1]) : QString();
        out << (usage.isEmpty() ? est30::tool::toolUsage() : usage);
        return 0;
    }
    const QString command = args.takeFirst();
    const QString usage = est30::tool::commandUsage(command);
    if (usage.isEmpty()) {
        err << "est30: unknown command '" << est30::db::withoutPasswords(command) << "'\n\n" << est30::tool::toolUsage();
        return 2;
    }
    // Answered here, before the command reads its options.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << usage;
        return 0;
    }
    est30::server::installEmbeddedServer();
    est30::db::odbc::registerOdbcDriver();
    try {
        int status = 2;  // stays so only if commandUsage() knew a command not run here
        if (command == QLatin1String("sql"))
            status = est30::tool::runSqlCommand(args, out, err);
        else if (command == QLatin1String("report"))
            status = est30::tool::runReportCommand(args, out, err);
        else if (command == QLatin1String("demo-db"))
            status = est30::tool::runDemoDbCommand(args, out, err);
        // What the command wrote last must reach its file too.
        if (status == 0)
            est30::tool::checkOutput(out, true);
        return status;
    } catch (const est30::tool::OutputError& e) {
        err << "est30" << (command == QLatin1String("report") ? " report" : "") << ": " << e.what() << '\n';
        return command == QLatin1String("report") ? 4 : 1;
    } catch (const est30::db::DbError& e) {
        out.flush();
        err << "est30: " << e.message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << "est30: " << e.what() << '\n';
        return 1;
    }
}
