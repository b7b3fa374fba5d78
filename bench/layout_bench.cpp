// The EST30 report to PDF as `est30 report --pdf` produces it, on demo
// plants of 100k and 1M lots, blocked and unblocked, without and with the
// lot history. Each run is a child process of its own, so its peak memory is
// its own. Beside each run: the bare statement's first row and all rows.
//
//   layout_bench [--lots 100000,1000000] [--dir bench-data] [--est30 PATH]
#include "DemoPlants.h"
#include "data/U_KRELO.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "report/ProducaoBloqueadaReport.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"
#include "server/EmbeddedKrelo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

using namespace est30;

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// User and system time of this process, all threads: on a shared machine the
// wall clock also counts other people's work.
double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

report::ReportCriteria criteriaFor(int tipo)
{
    report::ReportCriteria c;
    c.tipoRelatorio = tipo;
    return c;
}

struct Connection {
    std::shared_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;
};

Connection connect(const QString& path)
{
    Connection c;
    db::ConnectOptions o;
    o.user = QStringLiteral("KRELO");
    c.conn = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, o);
    c.database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    c.database->setHandle(c.conn.get());
    db::Query init(c.database.get());
    init.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
    init.ExecSQL();
    return c;
}

// Child: the bare statement and, with the history, each lot's history
// statement as the report runs it. Prints "firstRow allRows rows historyRows".
int bareStatement(const QString& path, int tipo, bool historico)
{
    Connection c = connect(path);
    const report::Assembly a = report::assembleReport(report::reportTemplateLines(), criteriaFor(tipo));
    db::Query q(c.database.get());
    q.setUnidirectional(true);
    report::applyAssembly(q, a);
    db::Query h(c.database.get());
    h.setSQL(report::historyQueryLines());
    h.setUnidirectional(true);
    QElapsedTimer t;
    t.start();
    q.Open();
    const double first = t.nsecsElapsed() / 1e9;
    const int lote = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    long long rows = 0, historyRows = 0;
    for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i)
            (void)q.current(i);
        ++rows;
        if (!historico)
            continue;
        h.Close();
        h.bindFloat(QStringLiteral("ID_LOTE_ENTRADA"), q.current(lote).asDouble());
        h.Open();
        for (; !h.Eof(); h.Next()) {
            for (int i = 0; i < h.FieldCount(); ++i)
                (void)h.current(i);
            ++historyRows;
        }
    }
    std::printf("%.3f %.3f %lld %lld\n", first, t.nsecsElapsed() / 1e9, rows, historyRows);
    c.database->setHandle(nullptr);
    return 0;
}

// Child: the report to PDF, as est30 report --pdf runs it.
// Prints "statementFirstRow firstPage total pages peakMb cpu", times from
// the start of the run.
int reportToPdf(const QString& path, int tipo, bool historico, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    Connection c = connect(path);
    const report::Assembly a = report::assembleReport(report::reportTemplateLines(), criteriaFor(tipo));
    db::Query q(c.database.get());
    q.setUnidirectional(true);
    report::applyAssembly(q, a);
    q.Open();
    const double opened = t.nsecsElapsed() / 1e9;
    report::ProducaoBloqueadaReport relatorio(q, c.database.get());
    report::ReportHeaderSnapshot header;
    header.setTipoRelatorio(tipo);
    header.exibirHistorico = historico;
    relatorio.setHeader(header);
    double firstPage = 0;
    const int pages = relatorio.exportPdf(pdf, [&](int page) {
        if (page == 1)
            firstPage = t.nsecsElapsed() / 1e9;
    });
    const double total = t.nsecsElapsed() / 1e9;
    std::printf("%.3f %.3f %.3f %d %.0f %.3f %.3f\n", opened, firstPage, total, pages, peakMb(), cpuSeconds(),
                cpuSeconds(RUSAGE_THREAD));
    c.database->setHandle(nullptr);
    return 0;
}

QStringList runChild(const QStringList& args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    server::installEmbeddedServer();
    if (args.size() >= 5 && args[1] == QLatin1String("--bare"))
        return bareStatement(args[2], args[3].toInt(), args[4] == QLatin1String("1"));
    if (args.size() >= 6 && args[1] == QLatin1String("--report"))
        return reportToPdf(args[2], args[3].toInt(), args[4] == QLatin1String("1"), args[5]);

    const bench::DemoPlants plants = bench::DemoPlants::fromArguments(args);
    // stmt: the bare statement alone (first row, all rows); with history,
    // "stmt all" also runs each lot's history statement as the report does.
    // Then the report to PDF: its first page and total (wall, from the start
    // of the run), its CPU time (all threads, and the main thread alone: on
    // a shared machine the wall clock also counts other people's work),
    // pages, peak memory; "gap" is the first page's time after the
    // statement's first row in the same run; "ratio" the total over
    // "stmt all".
    std::printf("%-8s %-13s %-4s %7s %8s %8s | %8s %8s %8s %8s %6s %8s %7s | %6s %6s\n", "lots", "report", "hist",
                "rows", "stmt 1st", "stmt all", "1st page", "total", "cpu", "cpu main", "pages", "pages/s", "peak MB",
                "gap", "ratio");
    for (const QString& n : plants.sizes) {
        const QString path = plants.plant(n);
        if (path.isEmpty())
            return 1;
        for (int tipo : {0, 1}) {
            const QStringList bare = runChild({QStringLiteral("--bare"), path, QString::number(tipo), QStringLiteral("0")});
            if (bare.size() < 4)
                return 1;
            for (bool hist : {false, true}) {
                double stmtAll = bare[1].toDouble();
                if (hist) {
                    const QStringList h =
                        runChild({QStringLiteral("--bare"), path, QString::number(tipo), QStringLiteral("1")});
                    if (h.size() < 4)
                        return 1;
                    stmtAll = h[1].toDouble();
                }
                const QString pdf = QDir(plants.dir).filePath(QStringLiteral("report-%1-%2-%3.pdf").arg(n).arg(tipo).arg(hist));
                const QStringList r = runChild({QStringLiteral("--report"), path, QString::number(tipo),
                                                hist ? QStringLiteral("1") : QStringLiteral("0"), pdf});
                if (r.size() < 7)
                    return 1;
                const double opened = r[0].toDouble(), first = r[1].toDouble(), total = r[2].toDouble();
                const int pages = r[3].toInt();
                std::printf("%-8s %-13s %-4s %7s %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f %6d %8.0f %7s | %6.3f %6.2f\n",
                            qPrintable(n), tipo == 0 ? "bloqueados" : "desbloqueados", hist ? "yes" : "no",
                            qPrintable(bare[2]), bare[0].toDouble(), stmtAll, first, total, r[5].toDouble(),
                            r[6].toDouble(), pages, pages / std::max(total, 1e-9), qPrintable(r[4]), first - opened,
                            total / std::max(stmtAll, 1e-9));
                std::fflush(stdout);
                QFile::remove(pdf);
            }
        }
    }
    return 0;
}
