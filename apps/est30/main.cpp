// est30: the command-line tool of the module (demo database, SQL console,
// headless report).
#include "DemoDbCommand.h"
#include "ReportCommand.h"
#include "SqlCommand.h"
#include "db/DbError.h"
#include "db/odbc/OdbcDriver.h"
#include "server/EmbeddedKrelo.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char* kUsage =
    "usage: est30 COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  demo-db PATH [--lots N] [--seed S] [--user NAME] [--force]\n"
    "      build a deterministic demo plant database (refuses an existing file\n"
    "      unless --force)\n"
    "  sql --db PATH [--user NAME] [-f FILE | STATEMENT]\n"
    "      run Oracle-dialect statements and blocks (separated by ';' or a '/'\n"
    "      line after a block); result rows go to stdout as CSV\n"
    "  report --db PATH [--user NAME] [criteria] (--pdf FILE | --xlsx FILE | --csv | --sql)\n"
    "      the EST30 report for the criteria a user fills in the window:\n"
    "      --tipo bloqueados|desbloqueados, --empresa N, --linha-producao N,\n"
    "      --data-bloqueio-ini D, --data-bloqueio-fim D (and -producao-, -abate-;\n"
    "      dates dd/mm/yyyy), --camara N, --endereco N, --pallet N,\n"
    "      --ordem-producao N, --ordem-venda N, --destino N, --rastreabilidade T,\n"
    "      --sif T, --setor-responsavel T, --motivo-bloqueio T, --historico.\n"
    "      --xlsx writes the rows as a workbook (sheet \"Relatório\", one row per\n"
    "      record, cells typed by column), --csv prints them, --sql the statement\n"
    "      and its parameters. Exit status 2 for bad criteria, 3 when there is\n"
    "      nothing to print, 4 when the workbook cannot be written.\n"
    "\n"
    "PATH is a database file (sqlite:PATH and odbc:CONNECTION-STRING also work).\n"
    "Settings: $XDG_CONFIG_HOME/krelo/est30.ini, [database] uri, user_name,\n"
    "password, role_password; or EST30_DB, EST30_USER, EST30_PASSWORD,\n"
    "EST30_ROLE_PASSWORD.\n";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") || args[0] == QLatin1String("help")) {
        out << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    est30::server::installEmbeddedServer();
    est30::db::odbc::registerOdbcDriver();
    try {
        if (command == QLatin1String("sql"))
            return est30::tool::runSqlCommand(args, out, err);
        if (command == QLatin1String("report"))
            return est30::tool::runReportCommand(args, out, err);
        if (command == QLatin1String("demo-db"))
            return est30::tool::runDemoDbCommand(args, out, err);
        err << "est30: unknown command '" << command << "'\n\n" << kUsage;
        return 2;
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
