/*
 * Reads krelo-host's command line into a HostOptions whose defaults each recognised flag
 * overrides, and supplies the help text. parse scans from left to right, and a flag that takes a
 * value consumes the next argument. A problem is stored as text in error and does not stop the
 * scan, so a later problem overwrites an earlier one.
 */
#include "HostOptions.h"

#include "db/SecretText.h"

HostOptions HostOptions::parse(const QStringList& args)
{
    HostOptions o;
    // Index 0 is the program name and is skipped.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves i past the value it returns. When the flag is last, it records the error and
        // returns an empty string.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                o.error = a + QStringLiteral(" needs a value");
                return {};
            }
            return args[++i];
        };
        // Flags match whole arguments only, so "--db=PATH" is not split; it reaches the
        // unknown-argument branch, which strips passwords before showing it.
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.help = true;
        else if (a == QLatin1String("--version"))
            o.version = true;
        else if (a == QLatin1String("--db"))
            o.db = value();
        else if (a == QLatin1String("--user"))
            o.user = value();
        else if (a == QLatin1String("--plugin"))
            o.plugin = value();
        else if (a == QLatin1String("--screenshot"))
            o.screenshot = value();
        else if (a == QLatin1String("--company"))
            o.company = value().toInt();
        else if (a == QLatin1String("--language")) {
            bool ok = false;
            // toInt fails on non-digits, so both "--language x" and a missing value give ok false.
            // "--language 4" parses but is out of range.
            o.language = value().toInt(&ok);
            if (!ok || o.language < 1 || o.language > 3)
                o.error = QStringLiteral("--language takes 1 (Português), 2 (Español) or 3 (English)");
        } else
            o.error = QStringLiteral("unknown argument ") + est30::db::withoutPasswords(a);  // --db=odbc:...;PWD=...
    }
    // help and version are returned even when error is set, and main checks them before error.
    return o;
}

QString HostOptions::usage()
{
    // The defaults stated here must match HostOptions' member initialisers.
    return QStringLiteral(
        "usage: krelo-host [--db PATH] [--user NAME] [--language 1|2|3] [--company N]\n"
        "                  [--plugin PATH] [--screenshot FILE]\n"
        "       krelo-host --help | --version\n"
        "\n"
        "Plays the ERP host of the EST30 module: opens the plant database, writes the\n"
        "session rows the module reads, loads libest30.so and shows a window that opens\n"
        "the report, modal or not, and switches the language.\n"
        "\n"
        "  --db PATH          the embedded plant database (default demo/plant.db)\n"
        "  --user NAME        database user written to the session (default KRELO)\n"
        "  --language N       1 Português (default), 2 Español, 3 English\n"
        "  --company N        the session's company (default 1)\n"
        "  --plugin PATH      the module to load (default: libest30.so installed with\n"
        "                     krelo-host)\n"
        "  --screenshot FILE  open the report without a modal loop, save its picture\n"
        "                     as PNG and quit\n"
        "\n"
        "Exit status: 0 closed normally, 1 the database or the module could not be\n"
        "opened, or no report window to capture, 2 a wrong command line.\n");
}
