// The report run from the two buttons: the date-range warnings, the empty
// result, the preview and printer paths, the guard's exit check before the
// run, a long statement cancelled from its progress box, and no lock left on
// the database once the preview or the print is over.
#include "WindowFixture.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/sqlite/SqliteConnection.h"
#include "report/window/DateBox.h"
#include "report/window/RunProgress.h"
#include "reporting/PdfDevice.h"
#include "reporting/PrinterDevice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace est30;
using namespace est30::report_window_test;
using est30::report::DateBox;

namespace {

// Reads the rows the preview would show: the lots of the open report query.
class LotReadingPreviewer : public forms::ReportPreviewer {
public:
    // Holds a reference to the fixture's pointer rather than to a window, so that when a test
    // points windowPtr at a fresh window the previewer reads that window's query on its next
    // Execute.
    explicit LotReadingPreviewer(TF_RProducaoBloqueada*& window) : window_(window) {}
    // Called in place of a real preview; it walks the report query from wherever its cursor stands
    // to Eof, with no rewind, and stores the lot ids of that one run.
    void Execute(QObject* Report) override
    {
        forms::ReportObject::of(Report);  // a report, not something else
        QStringList lots;
        // The window must still have Q_Relatorio open when it hands the report over, or there are
        // no rows to read here.
        db::Query& q = window_->Q_Relatorio();
        for (; !q.Eof(); q.Next())
            lots << q.FieldByName(QStringLiteral("ID_LOTE_ENTRADA")).AsString();
        // One entry per Execute call, so runs.size() counts previews and each entry keeps the lots
        // in the order the query returned them.
        runs.push_back(lots);
    }
    // Public so the tests can clear it between cases and compare entries directly.
    std::vector<QStringList> runs;

private:
    // A reference to a pointer: windowPtr must outlive this object, which the fixture ensures by
    // owning both.
    TF_RProducaoBloqueada*& window_;
};

// Fixture that replaces the report preview with LotReadingPreviewer and drives the window's two
// buttons by mouse clicks.
class ReportWindowRun : public WindowFixture {
protected:
    ReportWindowRun()
    {
        // The window from WindowFixture exists by the constructor body, so the previewer's pointer
        // is valid before any test clicks.
        windowPtr = window.get();
        // From here on a preview goes to lots, so a test sees what rows a run would have shown
        // instead of opening a preview.
        forms::ReportPreviewer::install(lots);
    }
    void visualiza() { QTest::mouseClick(window->B_Visualiza, Qt::LeftButton); }
    void imprime() { QTest::mouseClick(window->B_Imprime, Qt::LeftButton); }
    // Ticks the range's box and sets only the dates given; a nullopt leaves that date box as it
    // was.
    void range(QCheckBox* check, DateBox* ini, DateBox* fim, std::optional<QDate> a, std::optional<QDate> b)
    {
        check->setChecked(true);
        if (a)
            ini->setDate(*a);
        if (b)
            fim->setDate(*b);
    }

    // Declared before lots so it is initialised first; lots takes a reference to it during member
    // initialisation.
    TF_RProducaoBloqueada* windowPtr = nullptr;
    // Built in the member initialisers, when windowPtr is still nullptr; the constructor body then
    // fills it in.
    std::shared_ptr<LotReadingPreviewer> lots = std::make_shared<LotReadingPreviewer>(windowPtr);
};

// Each case must stop the run with exactly one warning, move focus to the faulty box, and leave
// the query closed with no preview.
TEST_F(ReportWindowRun, ADateRangeThatIsNotCompleteOrReversedStopsTheRun)
{
    struct Case {
        const char* name;
        int rangeIndex;  // 0 blocking, 1 production, 2 slaughter
        std::optional<QDate> ini, fim;
        const char* focus;
        const char* text;  // nullptr: any warning that names the range
        // Checked as a substring only when text is null.
        const char* names;
    };
    // d1 comes before d2, so (d2, d1) is a reversed range and (d1, d2) a valid one.
    const QDate d1(2024, 12, 1), d2(2024, 12, 10);
    const Case cases[] = {
        {"blocking start missing", 0, std::nullopt, d2, "edtDataBloqueioIni",
         "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.", ""},
        {"blocking end missing", 0, d1, std::nullopt, "edtDataBloqueioFim",
         "ATENÇÃO! É necessário informar a Data Bloqueio Final. Por favor verifique.", ""},
        {"blocking reversed", 0, d2, d1, "edtDataBloqueioFim",
         "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.", ""},
        {"start missing wins over reversed", 0, std::nullopt, std::nullopt, "edtDataBloqueioIni",
         "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.", ""},
        {"production start missing", 1, std::nullopt, d2, "edtDataProducaoIni", nullptr, "Produção"},
        {"production reversed", 1, d2, d1, "edtDataProducaoFim", nullptr, "Produção"},
        {"slaughter end missing", 2, d1, std::nullopt, "edtDataAbateFim", nullptr, "Abate"},
    };
    // All cases share one window, so each case first resets the three checkboxes.
    for (const Case& c : cases) {
        // Unticked so a range ticked in an earlier case cannot raise its own warning first.
        for (QCheckBox* ck : {window->ckbDataBloqueio, window->ckbDataProducao, window->ckbDataAbate})
            ck->setChecked(false);
        // Order matches rangeIndex: 0 blocking, 1 production, 2 slaughter.
        const std::array<std::tuple<QCheckBox*, DateBox*, DateBox*>, 3> ranges = {{
            {window->ckbDataBloqueio, window->edtDataBloqueioIni, window->edtDataBloqueioFim},
            {window->ckbDataProducao, window->edtDataProducaoIni, window->edtDataProducaoFim},
            {window->ckbDataAbate, window->edtDataAbateIni, window->edtDataAbateFim},
        }};
        // Every range before the failing one is valid.
        for (int i = 0; i < c.rangeIndex; ++i)
            range(std::get<0>(ranges[i]), std::get<1>(ranges[i]), std::get<2>(ranges[i]), d1, d2);
        const auto& [ck, ini, fim] = ranges[c.rangeIndex];
        range(ck, ini, fim, c.ini, c.fim);
        // Cleared so only this run's warnings are counted.
        messages.clear();
        // Focus is moved to an unrelated box first, so the focus check below proves the warning
        // moved it.
        window->edtEmpresa->setFocus();
        visualiza();
        // ASSERT rather than EXPECT, because the following lines index shown()[0].
        ASSERT_EQ(messages.shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.shown()[0].type, forms::MsgType::Warning) << c.name;
        if (c.text) {
            EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.text)) << c.name;
        } else {
            EXPECT_TRUE(messages.shown()[0].text.startsWith("ATENÇÃO! ")) << c.name;
            EXPECT_TRUE(messages.shown()[0].text.contains(QString::fromUtf8(c.names))) << c.name;
        }
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus)) << c.name;
        EXPECT_FALSE(window->Q_Relatorio().Active()) << c.name;
        // botaoClicado must read false once the run has returned, stopped or not.
        EXPECT_FALSE(window->botaoClicado()) << c.name;
    }
    // Across all seven cases no preview ran.
    EXPECT_TRUE(lots->runs.empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ReportWindowRun, ATypedDateThatIsNoDateIsToldAsSuchAndKeptInItsBox)
{
    struct Case {
        const char* name;
        const char* ini;  // typed into the boxes
        const char* fim;
        const char* focus;
        const char* text;
    };
    // "3112" is half a date, 31/02/2025 a day February lacks, 0000 a year out of range, and an
    // empty start box is reported as missing rather than invalid.
    const Case cases[] = {
        {"half a start date", "3112", "31122024", "edtDataAbateIni",
         "ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique."},
        {"a day the month has not", "01122024", "31022025", "edtDataAbateFim",
         "ATENÇÃO! A Data Abate Final informada não é uma data válida. Por favor verifique."},
        {"year 0000", "01010000", "31122024", "edtDataAbateIni",
         "ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique."},
        {"nines", "99999999", "", "edtDataAbateIni",
         "ATENÇÃO! A Data Abate Inicial informada não é uma data válida. Por favor verifique."},
        {"an empty box is still missing", "", "3", "edtDataAbateIni",
         "ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique."},
    };
    for (const Case& c : cases) {
        window->ckbDataAbate->setChecked(false);
        QTest::mouseClick(window->lblDataAbate, Qt::LeftButton);  // ticked, the start box focused
        QTest::keyClicks(window->edtDataAbateIni, QString::fromLatin1(c.ini));
        // Tab leaves the start box as a user would before the end box is typed.
        QTest::keyClick(window->edtDataAbateIni, Qt::Key_Tab);
        QTest::keyClicks(window->edtDataAbateFim, QString::fromLatin1(c.fim));
        // Read after typing, so the check below compares against what the boxes actually show,
        // whatever formatting they applied.
        const QString typedIni = window->edtDataAbateIni->text();
        const QString typedFim = window->edtDataAbateFim->text();
        messages.clear();
        visualiza();
        // Exactly one message, whose text names which box failed.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.text)}) << c.name;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus)) << c.name;
        // The invalid entry stays in its box rather than being cleared or replaced.
        EXPECT_EQ(window->edtDataAbateIni->text(), typedIni) << c.name;
        EXPECT_EQ(window->edtDataAbateFim->text(), typedFim) << c.name;
    }
    EXPECT_TRUE(lots->runs.empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Each case runs on a fresh window, so a criterion from one case never carries into the next.
TEST_F(ReportWindowRun, EachRunPreviewsTheLotsOfItsOwnCriteria)
{
    struct Case {
        const char* name;
        std::function<void(TF_RProducaoBloqueada&)> set;
        QStringList lots;  // empty: the "no data" message
    };
    // Builds a setter from a pointer to member: box(&TF_RProducaoBloqueada::edtCamara, "12")
    // yields a function that sets that edit's text to "12".
    const auto box = [](controls::TNumEdit* TF_RProducaoBloqueada::*edit, const char* text) {
        return [edit, text](TF_RProducaoBloqueada& w) { (w.*edit)->setText(QString::fromLatin1(text)); };
    };
    // An empty lots list expects the "no data" message in place of a preview.
    const Case cases[] = {
        {"no criteria, blocked", [](TF_RProducaoBloqueada&) {}, {"1001", "1002"}},
        {"cold room 12", box(&TF_RProducaoBloqueada::edtCamara, "12"), {"1001"}},
        {"the room left out again", [](TF_RProducaoBloqueada&) {}, {"1001", "1002"}},
        {"company 2", box(&TF_RProducaoBloqueada::edtEmpresa, "2"), {"1002"}},
        {"line 10", box(&TF_RProducaoBloqueada::edtLinhaProducao, "10"), {"1001"}},
        {"pallet without lots", box(&TF_RProducaoBloqueada::edtPallet, "901"), {}},
        {"unblocked", [](TF_RProducaoBloqueada& w) { w.setTipoRelatorio(1); }, {"1003"}},
        {"sector 7 as typed: the server compares it as a number", box(&TF_RProducaoBloqueada::edtSetorResponsavel, "007"),
         {"1001"}},
        {"sector 120", box(&TF_RProducaoBloqueada::edtSetorResponsavel, "120"), {"1002"}},
        {"sector without lots", box(&TF_RProducaoBloqueada::edtSetorResponsavel, "5"), {}},
        {"sector 7", box(&TF_RProducaoBloqueada::edtSetorResponsavel, "7"), {"1001"}},
        {"blocking day to its last second",
         [](TF_RProducaoBloqueada& w) {
             w.ckbDataBloqueio->setChecked(true);
             w.edtDataBloqueioIni->setDate(QDate(2024, 12, 10));
             w.edtDataBloqueioFim->setDate(QDate(2024, 12, 10));
         },
         {"1002"}},
        {"the widest dates",
         [](TF_RProducaoBloqueada& w) {
             // Typed key by key, not set, so the boxes parse 01/01/0001 to 31/12/9999 themselves;
             // both ranges wide open still give the two blocked lots.
             for (auto [ck, ini, fim] : {std::tuple{w.ckbDataBloqueio, w.edtDataBloqueioIni, w.edtDataBloqueioFim},
                                         std::tuple{w.ckbDataProducao, w.edtDataProducaoIni, w.edtDataProducaoFim}}) {
                 ck->setChecked(true);
                 ini->setFocus();
                 QTest::keyClicks(ini, "01010001");
                 fim->setFocus();
                 QTest::keyClicks(fim, "31129999");
             }
         },
         {"1001", "1002"}},
    };
    for (const Case& c : cases) {
        // A new window on the plant database each case; it is destroyed at the end of the
        // iteration.
        report::TF_RProducaoBloqueada fresh(&plant.database());
        // Points the previewer at this window so it reads this window's query.
        windowPtr = &fresh;
        // Shown and activated so clicks and focus changes reach it.
        est30::testing::showActive(&fresh);
        // Criteria are applied after showing, as a user would fill them in.
        c.set(fresh);
        lots->runs.clear();
        messages.clear();
        QTest::mouseClick(fresh.B_Visualiza, Qt::LeftButton);
        // No preview may run, and the single message is the information that there is nothing to
        // print.
        if (c.lots.isEmpty()) {
            EXPECT_TRUE(lots->runs.empty()) << c.name;
            EXPECT_EQ(messages.texts(), QStringList{"Não existe dados para ser impresso!"}) << c.name;
            // Guarded so an absent message does not index past the end.
            if (!messages.shown().empty()) {
                EXPECT_EQ(messages.shown()[0].type, forms::MsgType::Information) << c.name;
            }
        } else {
            // ASSERT because runs[0] is read next.
            ASSERT_EQ(lots->runs.size(), 1u) << c.name;
            EXPECT_EQ(lots->runs[0], c.lots) << c.name;
            EXPECT_TRUE(messages.shown().empty()) << c.name;
        }
    }
    // The fresh window is already gone; this restores the fixture pointer so it does not dangle
    // for later use.
    windowPtr = window.get();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Criteria cleared between two runs on the same window must not linger in the query: room 12 with
// pallet 900 gives 1001, and the cleared second run gives both blocked lots.
TEST_F(ReportWindowRun, RunsAfterRunsLeaveNothingBehind)
{
    window->edtCamara->setText(QStringLiteral("12"));
    window->edtPallet->setText(QStringLiteral("900"));
    visualiza();
    window->edtCamara->clear();
    window->edtPallet->clear();
    visualiza();
    ASSERT_EQ(lots->runs.size(), 2u);
    EXPECT_EQ(lots->runs[0], QStringList{"1001"});
    EXPECT_EQ(lots->runs[1], (QStringList{"1001", "1002"}));
    // Printed when the first check fails, to show the statement that still had the parameter.
    const QString text = window->Q_Relatorio().text();
    // The query text is rebuilt per run, so a criterion left empty adds no parameter.
    EXPECT_FALSE(window->Q_Relatorio().hasParam("ID_CAMARA")) << text.toStdString();
    EXPECT_FALSE(window->Q_Relatorio().hasParam("ID_PALLET"));
}

// The run first performs the focused box's exit check, as if the user had left it.
TEST_F(ReportWindowRun, TheGuardRunsTheFocusedBoxsCheckBeforeTheRun)
{
    focus(edt("SetorResponsavel"));
    // Typed without leaving the box, so the check has not yet run when the button is clicked.
    QTest::keyClicks(edt("SetorResponsavel"), QStringLiteral("99"));
    visualiza();
    // The unknown code gives its warning, and the run still goes on and finds no data under sector
    // 99.
    EXPECT_EQ(messages.texts(), (QStringList{"ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.",
                                             "Não existe dados para ser impresso!"}));
    // The header keeps the typed text with an empty description.
    EXPECT_EQ(window->headerSnapshot().setorResponsavel.text, QStringLiteral("99"));
    EXPECT_EQ(window->headerSnapshot().setorResponsavel.description, QString());

    // A valid code typed and not yet left is described before the report.
    messages.clear();
    focus(edt("Camara"));
    QTest::keyClicks(edt("Camara"), QStringLiteral("12"));
    // Cleared so the earlier unknown sector does not fail this run.
    edt("SetorResponsavel")->clear();
    visualiza();
    EXPECT_TRUE(messages.shown().empty());
    // The check wrote the room's description before the report ran, and the run used the code.
    EXPECT_EQ(txt("Camara")->text(), QStringLiteral("Congelados - 12"));
    EXPECT_EQ(lots->runs.back(), QStringList{"1001"});
}

// Runs pdftotext in layout mode to standard output, waiting up to 60 seconds; if the tool is
// missing or fails the text comes back empty and every "present" check fails.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// imprime must go to the printer callback, never to the previewer.
TEST_F(ReportWindowRun, ImprimeSendsTheReportToThePrinterNotThePreview)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int tipo;
        const char* camara;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"blocked", 0, "", {"Produção Bloqueada", "Picanha Bovina", "Alcatra", "Congelados"}, {"Produção Desbloqueada"}},
        {"unblocked", 1, "", {"Produção Desbloqueada", "Alcatra", "Data Desbloqueio"}, {"Picanha Bovina"}},
        // The header echoes the box and the description its check wrote.
        {"cold room", 0, "12", {"12 - Congelados - 12", "Picanha Bovina"}, {"Alcatra"}},
    };
    // Numbers the files print1.pdf, print2.pdf, print3.pdf, one per case.
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(++n));
        int printed = 0;
        // The printer's pages as a PDF with its texts (the engine's own writer).
        window->setImpressora(
            [&](reporting::ReportDefinition& report) { printed = reporting::exportPdf(report, path); });
        window->setTipoRelatorio(c.tipo);
        // Cleared first, so typeAndLeave with an empty code leaves no room criterion.
        window->edtCamara->clear();
        typeAndLeave(window->edtCamara, QString::fromLatin1(c.camara));
        imprime();
        EXPECT_GT(printed, 0) << c.name;
        const QString text = pdfText(path);
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << c.name << ": " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << c.name << ": " << s.toStdString();
    }
    // No preview and no message from any print.
    EXPECT_TRUE(lots->runs.empty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// A real QPrinter writing a PDF, checked with pdfinfo for page count and paper size.
TEST_F(ReportWindowRun, ImprimeDrawsEveryPageOnAPrinter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printer.pdf"));
    int printed = 0;
    window->setImpressora([&](reporting::ReportDefinition& report) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        reporting::setUpPrinter(printer, report);
        printed = reporting::printReport(report, printer);
    });
    imprime();
    ASSERT_GT(printed, 0);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(60000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // If printed is 3, the pattern is "Pages:\s+3\n", so the file must have exactly the pages the
    // print reported.
    EXPECT_NE(out.indexOf(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(printed))), -1) << out.toStdString();
    EXPECT_NE(out.indexOf(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), -1) << out.toStdString();
    EXPECT_TRUE(lots->runs.empty());
}

// Enough lots that the report statement runs long enough to be watched.
void addLots(est30::testing::TestDatabase& plant, int count)
{
    // A reference dynamic_cast throws std::bad_cast if the plant is not on SQLite.
    auto& conn = dynamic_cast<db::sqlite::SqliteConnection&>(plant.connection());
    const QByteArray sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO KRELO_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, "
        "CODIGO_ALMOXARIFADO, ID_CAMARA, BLOQUEADO, CANCELADO, DATA_PRODUCAO, NUMERO_CAIXA, PESO) "
        "SELECT 100000 + i, 10, 100, 1, 12, 1, 0, DATA_PRODUCAO, i, 1 FROM n, "
        "(SELECT DATA_PRODUCAO FROM KRELO_PCP__LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 1001)")
                               .arg(count)
                               .toUtf8();
    char* error = nullptr;
    // sqlite3_exec fills error on failure, and the ASSERT prints it before returning.
    ASSERT_EQ(sqlite3_exec(conn.handle(), sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

TEST_F(ReportWindowRun, CancellingTheProgressBoxEndsTheRunQuietly)
{
    // 20000 added plus the two blocked lots 1001 and 1002 gives the 20002 rows expected of the run
    // left to finish.
    addLots(plant, 20000);
    // Button and Esc must both cancel; None lets the statement finish.
    enum class Stop { Button, Esc, None };
    struct Case {
        const char* name;
        Stop stop;
        bool cancel;
    };
    // Esc hides the box: left running, the report would go on with no box
    // and the window open to clicks.
    for (const Case c : {Case{"cancelled", Stop::Button, true}, Case{"Esc", Stop::Esc, true},
                         Case{"left to finish", Stop::None, false}}) {
        int shown = 0;
        // A zero delay makes the box appear at once, so the callback runs in every case.
        window->setProgressDelayMs(0);
        window->setProgressShown([&](QProgressDialog& box) {
            ++shown;
            // The box's only push button is expected to read Cancelar.
            EXPECT_EQ(box.findChild<QPushButton*>()->text(), QStringLiteral("Cancelar"));
            if (c.stop == Stop::Button)
                QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
            else if (c.stop == Stop::Esc)
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        lots->runs.clear();
        visualiza();
        EXPECT_EQ(shown, 1) << c.name;
        // A cancelled run reaches no preview; a finished one reaches exactly one.
        EXPECT_EQ(lots->runs.size(), c.cancel ? 0u : 1u) << c.name;
        if (!c.cancel && !lots->runs.empty()) {
            EXPECT_EQ(lots->runs[0].size(), 20002) << c.name;
        }
        // Closed after the run in every case (a cancelled one at once).
        EXPECT_FALSE(window->Q_Relatorio().Active()) << c.name;
        // The progress box is gone once the run returns, whether cancelled or not.
        EXPECT_TRUE(window->findChildren<QProgressDialog*>().isEmpty()) << c.name;
        EXPECT_FALSE(window->botaoClicado()) << c.name;
    }
    // Cancelling is silent: no message across the three cases.
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Default delay with the small base data: the run ends before any box appears, yet the preview
// still runs.
TEST_F(ReportWindowRun, AShortRunShowsNoProgressBox)
{
    int shown = 0;
    window->setProgressShown([&](QProgressDialog&) { ++shown; });
    visualiza();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(lots->runs.size(), 1u);
}

// The user closed the preview at its first page, or printed the first page
// alone: most of the lots were never read. Another session of the plant's
// database (another station, a support engineer's est30 sql) then writes:
// the window's statement, stopped half-way, must hold no read lock on it.
TEST_F(ReportWindowRun, APreviewClosedHalfWayKeepsNoLockOnTheDatabase)
{
    // 600 added lots, so stopping at the first page leaves most rows unread.
    addLots(plant, 600);
    QTemporaryDir dir;
    // Reads no rows at all, standing in for a preview closed at its first page.
    struct FirstPagePreviewer : forms::ReportPreviewer {
        void Execute(QObject*) override { ++runs; }
        int runs = 0;
    };
    auto firstPage = std::make_shared<FirstPagePreviewer>();
    // Replaces the lot reader for this test only.
    forms::ReportPreviewer::install(firstPage);
    const struct {
        const char* name;
        bool print;
    } cases[] = {{"the preview", false}, {"a print of the first page", true}};
    for (const auto& c : cases) {
        int printed = 0;
        window->setImpressora([&](reporting::ReportDefinition& report) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("first-page.pdf")));
            reporting::setUpPrinter(printer, report);
            // Prints page 1 to page 1 alone.
            printed = reporting::printReport(report, printer, 1, 1);
        });
        if (c.print)
            imprime();
        else
            visualiza();
        // Either the preview ran once or exactly one page was printed.
        EXPECT_EQ(c.print ? printed : firstPage->runs, 1) << c.name;
        db::ConnectOptions other;
        other.user = QStringLiteral("KRELO");
        // A zero busy timeout makes a held lock fail the write at once rather than wait.
        other.busyTimeoutMs = 0;
        // A second connection to the same database file, as another station would open.
        auto station = db::Session::defaultSession().openConnection("sqlite:" + plant.path(), other);
        QString failure;
        try {
            // A no-op update still needs a write lock, which a read left open by the window would
            // block.
            station->execute({QStringLiteral("UPDATE KRELO_PCP.LOTE_ENTRADA SET PESO = PESO WHERE ID_LOTE_ENTRADA = 1001"), {}});
        } catch (const db::DbError& e) {
            failure = e.message();
        }
        // An empty failure means the write went through, so the window's statement held no lock.
        EXPECT_EQ(failure, QString()) << c.name;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

}  // namespace
