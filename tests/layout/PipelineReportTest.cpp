// The EST30 report read as a pipeline (the statement ahead on a thread and a
// session of its own, each lot's history ahead on another) prints what the
// report read on one thread prints: the same pages with the same texts,
// blocked and unblocked, with and without the history.
#include "PdfTools.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "report/ProducaoBloqueadaReport.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"
#include "reporting/ReportRun.h"
#include "server/DemoDatabase.h"
#include "server/EmbeddedKrelo.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace est30;

class PipelineReport : public ::testing::Test {
protected:
    // A session of the demo plant, as the report window has it.
    struct Plant {
        Plant()
        {
            db::ConnectOptions options;
            options.user = QStringLiteral("KRELO");
            conn = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + plant_, options);
            database.setHandle(conn.get());
            db::Query init(&database);
            init.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
            init.ExecSQL();
        }
        ~Plant() { database.setHandle(nullptr); }
        std::shared_ptr<db::Connection> conn;
        db::Database database{QStringLiteral("Data_Base")};
    };

    static void SetUpTestSuite()
    {
        server::installEmbeddedServer();
        dir_ = new QTemporaryDir;
        server::DemoOptions o;
        o.lots = 3000;
        o.rolePassword = QStringLiteral("pipeline-test-role");
        o.settingsFile = dir_->filePath(QStringLiteral("est30.ini"));
        o.notice = [](const QString&) {};
        plant_ = dir_->filePath(QStringLiteral("plant.db"));
        server::buildDemoDatabase(plant_, o);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // Pages of the report as text, the print time masked (two runs are
    // seconds apart).
    static QStringList pages(int tipo, bool historico, bool pipeline, bool* prefetched)
    {
        Plant plant;
        db::Database& database = plant.database;

        report::ReportCriteria c;
        c.tipoRelatorio = tipo;
        db::Query q(&database);
        q.setUnidirectional(true);
        q.setPrefetch(pipeline);
        report::applyAssembly(q, report::assembleReport(report::reportTemplateLines(), c));
        q.Open();
        *prefetched = q.prefetching();
        report::ProducaoBloqueadaReport relatorio(q, &database, {[] { return QImage(); }, [] { return QStringLiteral("KRELO"); }});
        report::ReportHeaderSnapshot header;
        header.setTipoRelatorio(tipo);
        header.exibirHistorico = historico;
        relatorio.setHeader(header);
        const QString file = dir_->filePath(QStringLiteral("r-%1-%2-%3.pdf").arg(tipo).arg(historico).arg(pipeline));
        const int n = relatorio.exportPdf(file);
        static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d(:\\d\\d)?"));
        // pdftotext ends each page with a form feed.
        QStringList out = est30::reporting::testing::pdfText(file, true).replace(time, QStringLiteral("hh:mm")).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        EXPECT_EQ(out.size(), n);
        EXPECT_EQ(est30::reporting::testing::pdfPageCount(file), n);
        database.setHandle(nullptr);
        return out;
    }

    static QTemporaryDir* dir_;
    static QString plant_;
};

QTemporaryDir* PipelineReport::dir_ = nullptr;
QString PipelineReport::plant_;

TEST_F(PipelineReport, SamePagesAsTheReportReadOnOneThread)
{
    struct Case {
        const char* name;
        int tipo;
        bool historico;
    };
    const Case cases[] = {{"blocked", 0, false},
                          {"blocked with history", 0, true},
                          {"unblocked", 1, false},
                          {"unblocked with history", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool here = true, ahead = false;
        const QStringList sequential = pages(c.tipo, c.historico, false, &here);
        const QStringList pipelined = pages(c.tipo, c.historico, true, &ahead);
        EXPECT_FALSE(here);
        EXPECT_TRUE(ahead);
        ASSERT_GT(sequential.size(), 1);
        ASSERT_EQ(pipelined.size(), sequential.size());
        for (int p = 0; p < sequential.size(); ++p)
            ASSERT_EQ(pipelined[p], sequential[p]) << "page " << p + 1;
    }
}

// A report read ahead, shown as a preview shows it: the first page made,
// then nothing while the user looks. The blocked lots were read whole and
// their histories ran ahead on a session of their own; another session of
// the plant (a station, the host) writes meanwhile and must not find the
// database locked by them. Then the preview goes on to its last page.
TEST_F(PipelineReport, APreviewWithTheHistoryWaitingKeepsNoLockOnTheDatabase)
{
    Plant plant;
    db::Database& database = plant.database;
    report::ReportCriteria c;
    c.tipoRelatorio = 0;
    db::Query q(&database);
    q.setUnidirectional(true);
    q.setPrefetch(true);
    report::applyAssembly(q, report::assembleReport(report::reportTemplateLines(), c));
    q.Open();
    ASSERT_TRUE(q.prefetching());
    report::ProducaoBloqueadaReport relatorio(q, &database, {[] { return QImage(); }, [] { return QStringLiteral("KRELO"); }});
    report::ReportHeaderSnapshot header;
    header.setTipoRelatorio(0);
    header.exibirHistorico = true;
    relatorio.setHeader(header);
    int pages = 0;
    reporting::ReportRun run(relatorio.ppRelatorio(), [&](reporting::PagePtr) { ++pages; });
    run.start();
    while (pages == 0 && run.step()) {
    }
    ASSERT_EQ(pages, 1);

    // The busy timeout only lets the histories finish what they run.
    db::ConnectOptions other;
    other.user = QStringLiteral("KRELO");
    other.busyTimeoutMs = 3000;
    auto station = db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + plant_, other);
    QString failure;
    try {
        station->execute({QStringLiteral("UPDATE KRELO_PCP.LOTE_ENTRADA SET PESO = PESO WHERE ID_LOTE_ENTRADA = 1001"), {}});
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    station->close();
    run.runToEnd();
    EXPECT_GT(pages, 1);
    database.setHandle(nullptr);
}

}  // namespace
