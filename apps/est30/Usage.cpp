/*
 * Holds the fixed help texts of the tool and of each of its three commands as UTF-8 raw string
 * literals, and hands them out as QString. toolUsage gives the general text. commandUsage picks
 * one command's text by its exact name, and main treats its empty result as an unknown command, so
 * a command is only dispatched once it has a text here. The texts are decoded as UTF-8 because
 * some of them hold accented Portuguese words.
 */
#include "Usage.h"

namespace est30::tool {

namespace {

// The general text goes to stderr when there are no arguments or the command is unknown, and to
// stdout on --help. It repeats each command's synopsis, so a changed option must be changed here
// as well as in the command's own text.
const char* const kTool = R"usage(usage: est30 COMMAND [OPTIONS]
       est30 COMMAND --help
       est30 --version

commands:
  demo-db PATH [--lots N] [--seed S] [--user NAME] [--force]
      build a deterministic demo plant database
  sql --db DB [--user NAME] [-f FILE | STATEMENT]
      run Oracle-dialect statements and blocks; result rows go to stdout as CSV
  report --db DB [--user NAME] [criteria] (--pdf FILE | --xlsx FILE | --csv | --sql)
      the EST30 report for the criteria a user fills in the report window

DB is a database file, sqlite:PATH or odbc:CONNECTION-STRING.
Settings: $XDG_CONFIG_HOME/krelo/est30.ini (~/.config/krelo/est30.ini),
section [database]: uri, user_name, password, role_password; the environment
variables EST30_DB, EST30_USER, EST30_PASSWORD, EST30_ROLE_PASSWORD win.
Exit status: 0 done, 1 a failure (message on stderr), 2 a wrong command line;
report also 3 and 4 (est30 report --help). See est30(1).
)usage";

// Help for demo-db. The defaults it states (20000 lots, seed 1, user KRELO) are only words here;
// this text does not set them.
const char* const kDemoDb = R"usage(usage: est30 demo-db PATH [--lots N] [--seed S] [--user NAME] [--force]

Builds a realistic, deterministic plant database at PATH (sqlite:PATH works
too): companies with logos, lines, products, cold rooms, pallets, orders,
lots with block and unblock histories, cancelled lots, accounting
inconsistencies. The same seed always gives the same database.

  --lots N       production lots to create (default 20000)
  --seed S       seed of the generator (default 1)
  --user NAME    the database user that sees every company (default KRELO)
  --force        replace an existing file (without it, an existing file is refused)

The role password the database keeps (hashed) is EST30_ROLE_PASSWORD, else
role_password of the settings, else a new random one. Then fills the settings
keys that are still empty: uri (this database), user_name (NAME) and
role_password. The password is written to the settings file only, never
printed.
Exit status: 0 built, 1 refused or failed (message on stderr).
)usage";

// Help for sql. main prints it when the arguments after the command hold --help or -h, before the
// command reads any option.
const char* const kSql = R"usage(usage: est30 sql --db DB [--user NAME] [-f FILE | STATEMENT]

Runs Oracle-dialect statements and anonymous blocks on the database,
separated by ';' or by a '/' line after a block. Rows of each query go to
stdout as CSV with a header row (dates dd/mm/yyyy[ hh:nn:ss], numbers with
'.'). Parameters in a statement are bound as null.

  --db DB              database file, sqlite:PATH or odbc:CONNECTION-STRING
  --user NAME          database user (default: user_name of the settings, EST30_USER)
  -f, --file FILE      read the script from FILE ('-' reads stdin)
  STATEMENT            the script itself, as the remaining arguments

Exit status: 0 done, 1 a failure (the server's message on stderr), rows
that could not be written to stdout included; then nothing is committed.
)usage";

// Help for report. Its exit statuses 3 and 4 add to the tool-wide 0, 1 and 2, and main's
// OutputError handler returns 4 only for this command, which matches the text.
const char* const kReport = R"usage(usage: est30 report --db DB [--user NAME] [--locale NAME] [criteria] (--pdf FILE | --xlsx FILE | --csv | --sql)

Runs the EST30 report for the criteria a user fills in the report window,
with the same checks of the typed codes (warnings on stderr, for every
output) and the same query assembly.

  --db DB                   database file, sqlite:PATH or odbc:CONNECTION-STRING
                            (not needed with --sql unless a code is given)
  --user NAME               database user (default: user_name of the settings,
                            EST30_USER)
  --locale NAME             separators of the printed numbers, for example
                            pt_BR (default: the process locale)
output, exactly one of:
  --pdf FILE                the printed report as PDF, with the logo of the
                            session's company (--empresa, else the default)
  --xlsx FILE               the rows as the print window's spreadsheet export:
                            sheet "Relatório", cells typed by column; past
                            1048575 rows the data goes on in "Relatório (2)"
  --csv                     the rows as CSV on stdout
  --sql                     the statement, a '--' line, then NAME=TYPE:VALUE
                            per parameter in binding order
criteria:
  --tipo bloqueados|desbloqueados
  --empresa N               --linha-producao N
  --data-bloqueio-ini D     --data-bloqueio-fim D
  --data-producao-ini D     --data-producao-fim D
  --data-abate-ini D        --data-abate-fim D      (dates dd/mm/yyyy)
  --camara N                --endereco N            --pallet N
  --ordem-producao N        --ordem-venda N         --destino N
  --rastreabilidade TEXT    --sif TEXT
  --setor-responsavel N     --motivo-bloqueio N
  --historico               print each lot's block and unblock history
Codes are whole numbers in digits only; an empty value is an empty box.

Exit status: 0 written, 1 a server or other failure, 2 criteria the window
would refuse, a wrong option or no database user (the message on stderr),
3 "Não existe dados para ser impresso!", 4 the PDF, the workbook or the
--csv rows could not be written, or its target may not be replaced (not a
regular file, read-only, the open database); an existing file is left as
it was.
)usage";

}  // namespace

// Decodes the literal again on every call; each call gives an equal string.
QString toolUsage()
{
    return QString::fromUtf8(kTool);
}

// The name must match exactly, case included: "SQL" or "sql " falls through to the empty result.
QString commandUsage(const QString& command)
{
    if (command == QLatin1String("demo-db"))
        return QString::fromUtf8(kDemoDb);
    if (command == QLatin1String("sql"))
        return QString::fromUtf8(kSql);
    if (command == QLatin1String("report"))
        return QString::fromUtf8(kReport);
    // Empty means no such command. main then prints the general usage and exits with status 2, and
    // "est30 help X" shows the general text instead.
    return {};
}

}  // namespace est30::tool
