// Opens and searches the report window's pallet lookup over a large pallet
// table, and goes to its last record with Ctrl+End, and prints the time to
// the first visible rows, the time of the search or of the way to the last
// record, the rows read and the peak memory. Usage: lookup_bench
// [--pallets N] [--db DEMO.db] [--dir D] (the demo database, when given, is
// copied first; pallets are added to it).
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "forms/DbGrid.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "server/EmbeddedKrelo.h"
#include "server/ServerSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace est30;

namespace {

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void exec(sqlite3* raw, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(raw, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "sqlite error");
        std::exit(1);
    }
}

void addPallets(const QString& path, long n, bool create)
{
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    if (create)
        server::createSchema(raw);
    // Opening dates spread over three years, so an ordering by date has work to do.
    const QByteArray sql = QStringLiteral(
        "BEGIN;"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
        "INSERT INTO KRELO_PCP__PALLET (ID_PALLET, DATA_ABERTURA, ID_CAMARA) "
        "SELECT (SELECT IFNULL(MAX(ID_PALLET), 0) FROM KRELO_PCP__PALLET) + I, 2459000.5 + (I * 7919 % 1096), 1 FROM N;"
        "COMMIT;").arg(n).toUtf8();
    exec(raw, sql.constData());
    sqlite3_close(raw);
}

struct Figures {
    double firstRowsMs = 0;  // Open called -> the grid shows rows
    double actionMs = 0;     // the search, or the way to the last record
    int visibleRows = 0;
    long long read = 0;      // rows read from the statement
    int lastRow = -1;        // the grid's current row after the action
    bool confirmed = false;
};

// One Open of the dialog; `search` (may be empty) is typed and searched once
// the first rows show; with `lastRecord`, Ctrl+End is pressed in the grid.
Figures run(lookup::TF_PesquisaGlobal5& dlg, const QString& inner, const QString& column, const QString& op,
            const QString& search, bool lastRecord)
{
    Figures f;
    QElapsedTimer t;
    QTimer::singleShot(0, &dlg, [&] {
        QCoreApplication::processEvents();  // layout and the view's first fetch
        f.firstRowsMs = t.nsecsElapsed() / 1e6;
        f.visibleRows = dlg.model().rowCount();
        if (!search.isEmpty()) {
            dlg.ComboBox1->setCurrentText(column);
            dlg.ComboBox2->setCurrentText(op);
            dlg.Word_Search->setText(search);
            QElapsedTimer s;
            s.start();
            QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
            if (dlg.isVisible())
                QCoreApplication::processEvents();
            f.actionMs = s.nsecsElapsed() / 1e6;
        }
        if (lastRecord) {
            QElapsedTimer s;
            s.start();
            dlg.grid()->setFocus();
            QTest::keyClick(dlg.grid(), Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::processEvents();
            f.actionMs = s.nsecsElapsed() / 1e6;
            f.lastRow = dlg.grid()->currentIndex().row();
        }
        f.read = dlg.model().cache().rowsRead();
        if (dlg.isVisible())
            dlg.reject();
    });
    t.start();
    const db::Value v = dlg.Open(inner, 1, 2, 3, lookup::pgWordSearch, {});
    f.confirmed = !v.isNull();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long pallets = 1000000;
    QString demo;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pallets"))
            pallets = args[i + 1].toLong();
        else if (args[i] == QLatin1String("--db"))
            demo = args[i + 1];
        else if (args[i] == QLatin1String("--dir"))
            dir = args[i + 1];
    }
    QTemporaryDir tmp(dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/lookup-bench-XXXXXX") : dir + QStringLiteral("/lookup-bench-XXXXXX"));
    const QString path = tmp.filePath(QStringLiteral("pallets.db"));
    server::installEmbeddedServer();
    QElapsedTimer build;
    build.start();
    if (!demo.isEmpty() && !QFile::copy(demo, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(demo));
        return 1;
    }
    addPallets(path, pallets, demo.isEmpty());
    std::printf("pallets added: %ld in %.1f s (database %s)\n", pallets, build.elapsed() / 1000.0,
                demo.isEmpty() ? "empty schema" : qPrintable(demo));

    db::ConnectOptions o;
    o.user = QStringLiteral("KRELO");
    auto conn = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, o);
    {
        db::Database database(QStringLiteral("Data_Base"));
        database.setHandle(conn.get());
        const long baseRss = peakRssKb();

        const QString reportLookup = QStringLiteral(
            "SELECT P.ID_PALLET \"Código\",        P.DATA_ABERTURA \"Data Abertura\"   FROM KRELO_PCP.PALLET P  ORDER BY P.DATA_ABERTURA DESC ");
        const QString plainLookup = QStringLiteral("SELECT P.ID_PALLET \"Código\", P.DATA_ABERTURA \"Data Abertura\" FROM KRELO_PCP.PALLET P");
        struct Scenario {
            const char* name;
            const QString& inner;
            const char *column, *op, *search;
            bool lastRecord;
        } scenarios[] = {
            {"report lookup (ordered by date), open", reportLookup, "", "", "", false},
            {"plain lookup, open", plainLookup, "", "", "", false},
            {"plain lookup, search Contendo 99999", plainLookup, "Código", "Contendo", "99999", false},
            {"plain lookup, search = one id (confirms)", plainLookup, "Código", "=", "777777", false},
            {"report lookup, search = one id (confirms)", reportLookup, "Código", "=", "777777", false},
            {"plain lookup, Ctrl+End (last record)", plainLookup, "", "", "", true},
            {"report lookup, Ctrl+End (last record)", reportLookup, "", "", "", true},
        };
        lookup::TF_PesquisaGlobal5 dlg;
        std::printf("%-45s %13s %10s %8s %8s %9s %9s %12s\n", "scenario", "first rows ms", "action ms", "shown", "read",
                    "last row", "confirmed", "peak RSS MB");
        for (const Scenario& s : scenarios) {
            const Figures f = run(dlg, s.inner, QString::fromUtf8(s.column), QString::fromUtf8(s.op), QString::fromUtf8(s.search),
                                  s.lastRecord);
            std::printf("%-45s %13.1f %10.1f %8d %8lld %9d %9s %12.1f\n", s.name, f.firstRowsMs, f.actionMs, f.visibleRows,
                        f.read, f.lastRow + 1, f.confirmed ? "yes" : "no", peakRssKb() / 1024.0);
        }
        std::printf("peak RSS growth over the connected baseline: %.1f MB\n", (peakRssKb() - baseRss) / 1024.0);
        database.setHandle(nullptr);
    }
    conn->close();
    return 0;
}
