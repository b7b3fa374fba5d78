#include "HostOptions.h"

HostOptions HostOptions::parse(const QStringList& args)
{
    HostOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                o.error = a + QStringLiteral(" needs a value");
                return {};
            }
            return args[++i];
        };
        if (a == QLatin1String("--db"))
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
            o.language = value().toInt(&ok);
            if (!ok || o.language < 1 || o.language > 3)
                o.error = QStringLiteral("--language takes 1 (Português), 2 (Español) or 3 (English)");
        } else
            o.error = QStringLiteral("unknown argument ") + a;
    }
    return o;
}
