// The print window's spreadsheet export (exportar_excel2's layout) of the
// report statement over demo plants of 100k and 1M lots: the unblocked
// report, all 21 columns. Prints rows/s of the statement alone and of the
// export, and the peak memory of each pass, to show that the export's memory
// does not grow with the rows.
//
//   export_bench [--lots 100000,1000000] [--dir bench-data] [--est30 PATH]
#include "DemoPlants.h"
#include "data/U_KRELO.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "forms/export/Excel2Layout.h"
#include "report/ReportStatements.h"
#include "server/EmbeddedKrelo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace est30;

namespace {

// Resident and peak resident memory of this process in MB; resetPeak()
// starts a new peak from the current size.
double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// prefetch: the statement read on a thread of its own, as est30 report
// --xlsx reads it; without, the bare statement on this thread.
void openReport(db::Query& q, bool prefetch)
{
    q.setUnidirectional(true);
    q.setPrefetch(prefetch);
    q.setSQL(report::reportTemplateLines());
    data::HabilitaBlocosSQL(q, report::optionalBlockNames(), false);
    q.bindFloat(QStringLiteral("BLOQUEADO"), 0);
    q.bindFloat(QStringLiteral("CODIGO_EMPRESA"), 0);
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), 0);
    q.Open();
}

// CPU seconds of this thread: on a shared machine the wall clock also
// counts other people's work.
double threadCpu()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Pass {
    long rows = 0;
    double seconds = 0;
    double mainCpu = 0;  // this thread's CPU seconds (the statement read ahead runs on another)
    double baseMb = 0, peakMb = 0;
};

template <typename F>
Pass measure(F&& f)
{
    Pass p;
    p.baseMb = statusMb("VmRSS:");
    resetPeak();
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpu();
    p.rows = f();
    p.seconds = t.nsecsElapsed() / 1e9;
    p.mainCpu = threadCpu() - cpu;
    p.peakMb = statusMb("VmHWM:");
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bench::DemoPlants plants = bench::DemoPlants::fromArguments(args);
    server::installEmbeddedServer();

    std::printf("load average: %s\n", qPrintable(loadAverage()));
    std::printf("%-9s %-9s %9s %10s %9s %9s %10s %9s %9s %9s %9s %9s\n", "lots", "rows", "read s", "read r/s", "read MB",
                "export s", "export r/s", "write r/s", "main cpu", "export MB", "file MB", "columns");
    for (const QString& n : plants.sizes) {
        const QString path = plants.plant(n);
        if (path.isEmpty())
            return 1;
        db::ConnectOptions o;
        o.user = QStringLiteral("KRELO");
        auto conn = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, o);
        db::Database database(QStringLiteral("Data_Base"));
        database.setHandle(conn.get());
        const QString out = QDir(plants.dir).filePath(QStringLiteral("export-%1.xlsx").arg(n));
        int columns = 0;

        // The statement alone, every field read, as the export reads them.
        const Pass read = measure([&] {
            db::Query q(&database);
            openReport(q, false);
            columns = q.FieldCount();
            long rows = 0;
            for (; !q.Eof(); q.Next(), ++rows)
                for (int i = 0; i < q.FieldCount(); ++i)
                    (void)q.Fields(i).value();
            return rows;
        });
        const Pass exported = measure([&] {
            db::Query q(&database);
            openReport(q, true);
            return static_cast<long>(xlsx::writeRelatorioWorkbook(q, out, {QStringLiteral("Sheet2")}).rows);
        });
        const double writeSeconds = std::max(exported.seconds - read.seconds, 1e-9);
        std::printf("%-9s %-9ld %9.2f %10.0f %9.1f %9.2f %10.0f %9.0f %9.2f %9.1f %9.1f %9d\n", qPrintable(n), exported.rows,
                    read.seconds, read.rows / std::max(read.seconds, 1e-9), read.peakMb - read.baseMb, exported.seconds,
                    exported.rows / std::max(exported.seconds, 1e-9), exported.rows / writeSeconds, exported.mainCpu,
                    exported.peakMb - exported.baseMb, QFileInfo(out).size() / 1048576.0, columns);
        std::fflush(stdout);
        QFile::remove(out);
        database.setHandle(nullptr);
        conn->close();
    }
    std::printf("MB: peak resident growth during the pass; write r/s: rows over (export s - read s); main cpu: the\n"
                "exporting thread's CPU seconds (the statement is read ahead on another thread)\n");
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    return 0;
}
