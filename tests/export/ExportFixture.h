/*
 * Builds the shared state for the export tests. SetUp installs the exports over a launcher taken
 * from log, keeping the former exports in previous for TearDown to restore. It then creates and
 * fills EXPORTACAO and opens query over it. Members are built in declaration order, so db exists
 * before query is given its database and before any test body runs.
 */
#pragma once
// A real embedded database with one table of every field type the exports
// tell apart, a print window with the exports installed over a launcher that
// only records what it was asked to open, and scripted message boxes.
#include "QtTestApp.h"
#include "TestDatabase.h"
#include "WorkbookReader.h"
#include "db/Query.h"
#include "forms/ScriptedMessages.h"
#include "forms/TF_Print_Form5.h"
#include "forms/export/ExportEngine.h"
#include "forms/preview/ReportObject.h"
#include "reporting/MemoryPipeline.h"
#include "reporting/ReportDefinition.h"

#include <QTemporaryDir>

#include <sqlite3.h>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace est30::testing {

// Each launcher call is appended here so tests can check what would have been opened or started;
// desktopOpens and office set the answers the launcher gives.
struct LaunchLog {
    bool desktopOpens = false;
    QString office;  // soffice's path as found, empty when absent
    QList<QUrl> opened;
    QStringList started;  // program, then its arguments
    forms::SpreadsheetLauncher launcher()
    {
        // The lambdas capture this, so the launcher is only valid while this log lives; as a
        // fixture member, the log lasts for the whole test. Desktop opening reports desktopOpens,
        // and program starts always report success, with the program and its arguments flattened
        // into started.
        return {[this](const QUrl& u) {
                    opened << u;
                    return desktopOpens;
                },
                [this] { return office; },
                [this](const QString& p, const QStringList& a) {
                    started << p << a;
                    return true;
                }};
    }
};

// A one-page report: a title and one line per lot.
inline std::unique_ptr<forms::ReportObject> makeLotsReport()
{
    // An in-memory pipeline supplies two rows of one NOME column; the title holds a fixed label
    // and the detail band prints NOME once per row.
    auto def = std::make_shared<reporting::ReportDefinition>();
    def->pipeline = std::make_shared<reporting::MemoryPipeline>(
        QStringList{QStringLiteral("NOME")},
        std::vector<std::vector<db::Value>>{{db::Value::text(QStringLiteral("Lote Alfa"))},
                                            {db::Value::text(QStringLiteral("Lote Beta"))}});
    def->title.height = 12;
    def->title.label(QStringLiteral("Produção Bloqueada"), 0, 0, 120, 8);
    def->detail.height = 6;
    def->detail.field(QStringLiteral("NOME"), 0, 0, 80, 5);
    return std::make_unique<forms::ReportObject>(def);
}

class ExportFixture : public WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        // installExports hands back the exports it replaces; TearDown reinstalls them so later
        // tests see the original ones.
        previous = forms::installExports(log.launcher());
        // The layer runs the module's statements only: the table comes straight through SQLite.
        sqlite3* raw = nullptr;
        // The file is opened directly by path. An ASSERT in SetUp returns early, so a failed open
        // skips the rest of the setup.
        ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &raw), SQLITE_OK);
        const int rc = sqlite3_exec(
            raw, "CREATE TABLE EXPORTACAO (ORDEM INTEGER, CODIGO VARCHAR2(20), PESO NUMBER, DATA DATE, OBS VARCHAR2(100))",
            nullptr, nullptr, nullptr);
        // The handle is closed before rc is checked, so a failed CREATE does not leave it open.
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK);
        // Row 1 has a midnight date, row 2 is null apart from ORDEM, and row 3 has a date with a
        // time; these cover the null and time cases.
        addRow(1, QStringLiteral("00123"), 2.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("Câmara fria"));
        addRow(2, {}, std::nullopt, {}, {});
        addRow(3, QStringLiteral("X-9"), 1.25, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)),
               QStringLiteral("Observação longa do lote"));
        // The quoted aliases give the accented column names the sheets use as headers. Binding ATE
        // to 100 keeps all three rows, and tests rebind it to 0 for an empty result.
        query.setSQL({QStringLiteral("SELECT ORDEM \"Ordem\", CODIGO \"Código\", PESO \"Peso\", DATA \"Data\", OBS \"Obs\""),
                      QStringLiteral("FROM EXPORTACAO WHERE ORDEM <= :ATE ORDER BY ORDEM")});
        query.bindInteger(QStringLiteral("ATE"), 100);
        query.Open();
    }
    void TearDown() override { forms::ReportExports::install(previous); }

    void addRow(int ordem, const QString& codigo, std::optional<double> peso, const QDateTime& data, const QString& obs)
    {
        db::Query q(&db.database());
        q.setSQL({QStringLiteral("INSERT INTO EXPORTACAO VALUES (:O, :C, :P, :D, :B)")});
        q.bindInteger(QStringLiteral("O"), ordem);
        // A null QString binds SQL NULL; the {} arguments in SetUp are null, not empty text.
        codigo.isNull() ? q.bindNull(QStringLiteral("C"), db::FieldType::String) : q.bindText(QStringLiteral("C"), codigo);
        peso ? q.bindFloat(QStringLiteral("P"), *peso) : q.bindNull(QStringLiteral("P"), db::FieldType::Float);
        // An invalid QDateTime binds NULL; otherwise the value is stored as a Julian day.
        data.isValid() ? q.bindDateTime(QStringLiteral("D"), db::toJulianDay(data))
                       : q.bindNull(QStringLiteral("D"), db::FieldType::DateTime);
        obs.isNull() ? q.bindNull(QStringLiteral("B"), db::FieldType::String) : q.bindText(QStringLiteral("B"), obs);
        q.ExecSQL();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    LaunchLog log;
    std::shared_ptr<forms::ReportExports> previous;
    TestDatabase db;
    db::Query query{&db.database()};
    forms::ScriptedMessages messages;
    QTemporaryDir dir;
    forms::TF_Print_Form5 form;
    std::unique_ptr<forms::ReportObject> report = makeLotsReport();
};

}  // namespace est30::testing
