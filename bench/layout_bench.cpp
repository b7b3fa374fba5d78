// The EST30 report to PDF as `est30 report --pdf` produces it, on demo
// plants of 100k and 1M lots, blocked and unblocked, without and with the
// lot history. Each run is a child process of its own, so its peak memory is
// its own. Beside each run: the bare statement's first row and all rows,
// and the same rows as `est30 report --csv` writes them. Each figure is the
// median of --runs runs; the ratios the goals name close the output, with
// the machine's load average before and after (other people's work counts
// in the wall clock; the CPU seconds do not).
//
//   layout_bench [--lots 100000,1000000] [--runs 3] [--dir bench-data] [--est30 PATH]
#include "DemoPlants.h"
#include "CsvRows.h"
#include "data/U_KRELO.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/sqlite/SqliteConnection.h"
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
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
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

// The report's statement for `tipo` on q, forward only, read ahead as
// est30 report reads it when `ahead`.
void setUpReportQuery(db::Query& q, int tipo, bool ahead)
{
    q.setUnidirectional(true);
    q.setPrefetch(ahead);
    report::applyAssembly(q, report::assembleReport(report::reportTemplateLines(), criteriaFor(tipo)));
}

// Child: the bare statement and, with the history, each lot's history
// statement as the report runs it. Prints "firstRow allRows rows historyRows".
int bareStatement(const QString& path, int tipo, bool historico)
{
    Connection c = connect(path);
    db::Query q(c.database.get());
    setUpReportQuery(q, tipo, false);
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
    std::printf("%.3f %.3f %lld %lld %.3f\n", first, t.nsecsElapsed() / 1e9, rows, historyRows, cpuSeconds());
    c.database->setHandle(nullptr);
    return 0;
}

// Child: the rows as est30 report --csv writes them, to /dev/null.
// Prints "total peakMb cpu".
int reportToCsv(const QString& path, int tipo)
{
    QElapsedTimer t;
    t.start();
    Connection c = connect(path);
    db::Query q(c.database.get());
    setUpReportQuery(q, tipo, true);
    q.Open();
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&sink);
    tool::writeCsvRows(q, out);
    out.flush();
    std::printf("%.3f %.0f %.3f\n", t.nsecsElapsed() / 1e9, peakMb(), cpuSeconds());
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
    db::Query q(c.database.get());
    setUpReportQuery(q, tipo, true);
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
    std::printf("%.3f %.3f %.3f %d %.1f %.3f %.3f\n", opened, firstPage, total, pages, peakMb(), cpuSeconds(),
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


QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median, field by field, of `runs` runs of one child; empty on a failure.
std::vector<double> medianOf(int runs, const QStringList& args, int fields)
{
    std::vector<std::vector<double>> columns(static_cast<size_t>(fields));
    for (int r = 0; r < runs; ++r) {
        const QStringList out = runChild(args);
        if (out.size() < fields)
            return {};
        for (int i = 0; i < fields; ++i)
            columns[static_cast<size_t>(i)].push_back(out[i].toDouble());
    }
    std::vector<double> m;
    for (auto& c : columns)
        m.push_back(median(c));
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    // As est30 runs the report: the bare statement and the report alike.
    db::sqlite::disableAllocationCounts();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    server::installEmbeddedServer();
    if (args.size() >= 5 && args[1] == QLatin1String("--bare"))
        return bareStatement(args[2], args[3].toInt(), args[4] == QLatin1String("1"));
    if (args.size() >= 6 && args[1] == QLatin1String("--report"))
        return reportToPdf(args[2], args[3].toInt(), args[4] == QLatin1String("1"), args[5]);
    if (args.size() >= 4 && args[1] == QLatin1String("--csv"))
        return reportToCsv(args[2], args[3].toInt());

    const bench::DemoPlants plants = bench::DemoPlants::fromArguments(args);
    int runs = 1;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    const QString loadBefore = loadAverage();
    // stmt: the bare statement alone (first row, all rows); with history,
    // "stmt all" also runs each lot's history statement as the report does.
    // Then the report to PDF: its own statement's first row ("open", read
    // ahead on a session of its own), its first page and total (wall, from
    // the start of the run), its CPU time (all threads, and the main thread
    // alone), pages, peak memory (in tenths: whole MBs moved the peak ratios
    // by up to 4 %); "gap" is the first page's time after the statement's
    // first row in the same run; "ratio" the total over
    // "stmt all"; "cpu st" the bare statement's CPU seconds. Without the
    // history, "csv" is est30 report --csv's time and "csv/pdf" its ratio
    // to the PDF's.
    std::printf("runs: %d (median of each figure); load average before: %s\n", runs, qPrintable(loadBefore));
    std::printf("%-8s %-13s %-4s %7s %8s %8s %7s | %8s %8s %8s %8s %8s %6s %8s %7s | %6s %6s | %7s %7s\n", "lots",
                "report", "hist", "rows", "stmt 1st", "stmt all", "cpu st", "open", "1st page", "total", "cpu", "cpu main",
                "pages", "pages/s", "peak MB", "gap", "ratio", "csv", "csv/pdf");
    struct Key {
        int tipo;
        bool hist;
        bool operator<(const Key& o) const { return std::tie(tipo, hist) < std::tie(o.tipo, o.hist); }
    };
    std::map<Key, std::vector<std::pair<QString, double>>> peaks;  // by report: (lots, peak MB)
    std::map<Key, std::vector<std::pair<QString, double>>> ratios;
    for (const QString& n : plants.sizes) {
        const QString path = plants.plant(n);
        if (path.isEmpty())
            return 1;
        for (int tipo : {0, 1}) {
            for (bool hist : {false, true}) {
                const std::vector<double> bare = medianOf(
                    runs, {QStringLiteral("--bare"), path, QString::number(tipo), hist ? QStringLiteral("1") : QStringLiteral("0")}, 5);
                const QString pdf = QDir(plants.dir).filePath(QStringLiteral("report-%1-%2-%3.pdf").arg(n).arg(tipo).arg(hist));
                const std::vector<double> r = medianOf(runs,
                                                       {QStringLiteral("--report"), path, QString::number(tipo),
                                                        hist ? QStringLiteral("1") : QStringLiteral("0"), pdf},
                                                       7);
                QFile::remove(pdf);
                if (bare.empty() || r.empty())
                    return 1;
                std::vector<double> csv;
                if (!hist) {
                    csv = medianOf(runs, {QStringLiteral("--csv"), path, QString::number(tipo)}, 3);
                    if (csv.empty())
                        return 1;
                }
                const double stmtAll = bare[1];
                const double opened = r[0], first = r[1], total = r[2];
                const int pages = static_cast<int>(r[3]);
                const double ratio = total / std::max(stmtAll, 1e-9);
                std::printf("%-8s %-13s %-4s %7.0f %8.3f %8.3f %7.2f | %8.3f %8.3f %8.3f %8.3f %8.3f %6d %8.0f %7.1f | %6.3f %6.2f |",
                            qPrintable(n), tipo == 0 ? "bloqueados" : "desbloqueados", hist ? "yes" : "no", bare[2],
                            bare[0], stmtAll, bare[4], opened, first, total, r[5], r[6], pages, pages / std::max(total, 1e-9),
                            r[4], first - opened, ratio);
                if (hist)
                    std::printf(" %7s %7s\n", "-", "-");
                else
                    std::printf(" %7.3f %7.2f\n", csv[0], csv[0] / std::max(total, 1e-9));
                std::fflush(stdout);
                peaks[{tipo, hist}].push_back({n, r[4]});
                ratios[{tipo, hist}].push_back({n, ratio});
            }
        }
    }
    std::printf("\nload average after: %s\n", qPrintable(loadAverage()));
    std::printf("goals: unblocked end to end / bare statement <= 1.20; with history / (statement + history "
                "statements) <= 1.25; peak at the largest plant / peak at the smallest <= 1.10\n");
    for (const auto& [key, list] : peaks) {
        std::printf("%-13s %-4s ratio", key.tipo == 0 ? "bloqueados" : "desbloqueados", key.hist ? "yes" : "no");
        for (const auto& [lots, ratio] : ratios[key])
            std::printf("  %s: %.2f", qPrintable(lots), ratio);
        if (list.size() >= 2)
            std::printf("   peak %s/%s: %.2f", qPrintable(list.back().first), qPrintable(list.front().first),
                        list.back().second / std::max(list.front().second, 1e-9));
        std::printf("\n");
    }
    return 0;
}
