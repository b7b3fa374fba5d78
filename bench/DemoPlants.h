#pragma once
// The demo plants the benchmarks run on: `--lots 100000,1000000`, `--dir DIR`
// (default ./bench-data) and `--est30 PATH` from the command line; each plant
// is built once with `est30 demo-db` and reused by later runs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace est30::bench {

struct DemoPlants {
    QStringList sizes = {QStringLiteral("100000"), QStringLiteral("1000000")};
    QString dir = QDir::current().filePath(QStringLiteral("bench-data"));
    QString est30 = QCoreApplication::applicationDirPath() + QStringLiteral("/../apps/est30/est30");

    static DemoPlants fromArguments(const QStringList& args)
    {
        DemoPlants p;
        for (int i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--lots"))
                p.sizes = args[i + 1].split(QLatin1Char(','));
            else if (args[i] == QLatin1String("--dir"))
                p.dir = args[i + 1];
            else if (args[i] == QLatin1String("--est30"))
                p.est30 = args[i + 1];
        }
        QDir().mkpath(p.dir);
        return p;
    }

    // The plant of `lots` lots, built when missing; empty when it cannot be.
    QString plant(const QString& lots) const
    {
        const QString path = QDir(dir).filePath(QStringLiteral("plant-%1.db").arg(lots));
        if (QFileInfo::exists(path))
            return path;
        QElapsedTimer t;
        t.start();
        if (QProcess::execute(est30, {QStringLiteral("demo-db"), path, QStringLiteral("--lots"), lots}) != 0) {
            std::fprintf(stderr, "could not build %s\n", qPrintable(path));
            return {};
        }
        std::printf("built %s lots in %.1f s\n", qPrintable(lots), t.elapsed() / 1000.0);
        return path;
    }
};

}  // namespace est30::bench
