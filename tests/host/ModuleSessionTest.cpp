// The module's application object linked in: the session synchronisation,
// the calling order and the clock check, over a real database.
#include "HostFixture.h"
#include "QtTestApp.h"

#include "data/DataModuleLibrary.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "db/sqlite/SqliteConnection.h"
#include "errors/ModalRunner.h"
#include "forms/ExceptionHook.h"
#include "forms/ModuleTexts.h"
#include "forms/ReportPreviewer.h"
#include "forms/ScriptedMessages.h"
#include "forms/export/ExportEngine.h"
#include "forms/preview/PreviewWindow.h"
#include "host/ClockCheck.h"
#include "host/ModuleApplication.h"
#include "host/ReportWindowFactory.h"
#include "host/SessionSync.h"
#include "host/SharedWindows.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace est30;
namespace t = est30::testing;
using est30::testing::SessionRow;

namespace {

class ModuleFixture : public ::testing::Test {
protected:
    // The module is built and started only after qtApp() has run, so each test begins with a
    // module in its Loaded state on the test's Qt application.
    void SetUp() override
    {
        est30::testing::qtApp();
        module = std::make_unique<host::ModuleApplication>();
        module->startUp();
    }
    // Resetting here destroys the module before the db member goes, so any handle the module
    // adopted is released while its connection still exists.
    void TearDown() override { module.reset(); }

    // The raw pointer of the shared connection is what DBSync takes, and it is the same value
    // later compared with Database1.Handle().
    void* handle() { return db.sharedConnection().get(); }

    est30::testing::TestDatabase db{QStringLiteral("TESTE"), QStringLiteral("Host_DB")};
    std::unique_ptr<host::ModuleApplication> module;
};

// One DBSync scenario: rows written as the host would, the expected parameter text written with
// "\n" between entries, and the language the module must end with.
struct SyncCase {
    const char* name;
    std::vector<SessionRow> rows;
    const char* parameters;
    int language;
};

class SessionSyncTest : public ModuleFixture, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SessionSyncTest, RowsBecomeTheParameterListAndAreConsumed)
{
    const SyncCase& c = GetParam();
    // The marked rows come first; the unmarked row added next belongs to the host and must outlive
    // the sync, which is why exactly one row is expected to remain.
    est30::testing::writeSessionRows(db.database(), c.rows);
    est30::testing::writeSessionRows(db.database(), {{"HOST ONLY", QString("fica"), 1}});
    module->DBSync(handle());
    EXPECT_EQ(module->state(), host::ModuleState::Synchronised);
    // The expected text is trimmed and its "\n" turned into "\r\n", so "LANGUAGE=2\nDEFAULT
    // COMPANY=7" must equal the published "LANGUAGE=2\r\nDEFAULT COMPANY=7".
    EXPECT_EQ(module->parameters(), QString::fromUtf8(c.parameters).trimmed().replace("\n", "\r\n"));
    EXPECT_EQ(module->language(), c.language);
    // No row whose name starts with the marker may remain, whatever the case wrote.
    EXPECT_EQ(est30::testing::countSessionRows(db.database(), "*BDE*%"), 0);
    EXPECT_EQ(est30::testing::countSessionRows(db.database()), 1);  // other rows are the host's
    // The data module uses the host's own connection handle, not one it opened.
    EXPECT_EQ(data::DataModule_Library->Database1.Handle(), handle());
}

// When no language row exists, or its value is not a number, the language falls back to 1. A null
// value gives an empty text after '='. Every occurrence of the marker is removed, so
// "*BDE*A*BDE*B" becomes "AB". Rows written as B, A, C with third fields 20, 10, 30 come out as A,
// B, C, so the order follows that field and not the order of insertion.
INSTANTIATE_TEST_SUITE_P(
    Rows, SessionSyncTest,
    ::testing::Values(
        SyncCase{"none", {}, "", 1},
        SyncCase{"english", {{"*BDE*LANGUAGE", QString("3"), 1}}, "LANGUAGE=3", 3},
        SyncCase{"spanish_and_company",
                 {{"*BDE*DEFAULT COMPANY", QString("7"), 2}, {"*BDE*LANGUAGE", QString("2"), 1}},
                 "LANGUAGE=2\nDEFAULT COMPANY=7", 2},
        SyncCase{"language_not_a_number", {{"*BDE*LANGUAGE", QString("E"), 1}}, "LANGUAGE=E", 1},
        SyncCase{"null_value", {{"*BDE*SERVER NAME", std::nullopt, 1}}, "SERVER NAME=", 1},
        SyncCase{"marker_twice", {{"*BDE*A*BDE*B", QString("v"), 1}}, "AB=v", 1},
        SyncCase{"ordered_by_n_value",
                 {{"*BDE*B", QString("20"), 20}, {"*BDE*A", QString("10"), 10}, {"*BDE*C", QString("30"), 30}},
                 "A=10\nB=20\nC=30", 1}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleFixture, SecondSyncWithoutNewRowsEmptiesTheListAndAdoptsTheNewHandle)
{
    est30::testing::writeSessionRows(db.database(), {{"*BDE*LANGUAGE", QString("3"), 1}});
    module->DBSync(handle());
    ASSERT_EQ(module->language(), 3);

    // The host reconnected: a second connection of its own.
    db::ConnectOptions o;
    o.user = "TESTE";
    // This second connection opens the same file, so its pointer differs from handle() and shows
    // whether the module switched.
    auto second = db::Session::defaultSession().openConnection("sqlite:" + db.path(), o);
    module->DBSync(second.get());
    EXPECT_EQ(module->parameters(), "");
    EXPECT_EQ(module->language(), 1);
    EXPECT_EQ(data::DataModule_Library->Database1.Handle(), second.get());
    // The module let go of the first connection without closing it.
    EXPECT_TRUE(db.connection().isOpen());  // the first is only dropped
    // Database1 is closed before the connection it now holds.
    data::DataModule_Library->Database1.Close();
    second->close();
}

TEST_F(ModuleFixture, BadHandlesAreRefusedAndNothingChanges)
{
    // Settings through which the module could log on by itself: a null
    // handle taken as "drop" would do exactly that and claim Synchronised.
    qputenv("EST30_DB", ("sqlite:" + db.path()).toUtf8());
    qputenv("EST30_USER", "TESTE");
    // A new module is made after the variables are set, so it starts with them in place.
    module.reset();
    module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    db::ConnectOptions o;
    o.user = "TESTE";
    auto closed = db::Session::defaultSession().openConnection("sqlite:" + db.path(), o);
    // The connection is known to the data layer but closed.
    closed->close();
    int notAConnection = 0;
    // The three refused kinds: no pointer, a pointer to something that is no connection, and a
    // closed connection.
    const std::pair<const char*, void*> handles[] = {
        {"null", nullptr}, {"unknown", &notAConnection}, {"closed", closed.get()}};

    const QStringList before = data::DataModule_Library->Database1.Params();
    // Before any sync, each refusal must throw DbError and leave the module in Loaded, with no
    // handle, no connection and the same parameter list.
    for (const auto& [name, bad] : handles) {
        EXPECT_THROW(module->DBSync(bad), db::DbError) << name;
        EXPECT_EQ(module->state(), host::ModuleState::Loaded) << name;
        EXPECT_EQ(data::DataModule_Library->Database1.Handle(), nullptr) << name;
        EXPECT_FALSE(data::DataModule_Library->Database1.Connected()) << name;
        EXPECT_EQ(data::DataModule_Library->Database1.Params(), before) << name;
    }

    // Once synchronised, a bad handle leaves the adopted one in place.
    t::writeSessionRows(db.database(), {{"*BDE*LANGUAGE", QString("3"), 1}});
    module->DBSync(handle());
    // After a good sync, a refused handle must still throw while the handle, state, list and
    // language stay as they were.
    for (const auto& [name, bad] : handles) {
        EXPECT_THROW(module->DBSync(bad), db::DbError) << name;
        EXPECT_EQ(module->state(), host::ModuleState::Synchronised) << name;
        EXPECT_EQ(data::DataModule_Library->Database1.Handle(), handle()) << name;
        EXPECT_EQ(module->parameters(), "LANGUAGE=3") << name;
        EXPECT_EQ(module->language(), 3) << name;
    }
    // The variables are removed so later start-ups do not find them.
    qunsetenv("EST30_DB");
    qunsetenv("EST30_USER");
}

TEST_F(ModuleFixture, NoPasswordReachesWhatTheHostCanRead)
{
    // The variable exists only while the new module starts, and is removed before its published
    // list is read.
    qputenv("EST30_PASSWORD", "S3cret0Of0The0Plant");
    module.reset();
    module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    qunsetenv("EST30_PASSWORD");
    const QString published = qApp->property("est30_parameters").toString();
    EXPECT_FALSE(published.contains("S3cret0Of0The0Plant")) << qPrintable(published);
    EXPECT_TRUE(published.contains("PASSWORD=" + data::kSenhaOculta)) << qPrintable(published);

    // Nor a password written into the connection string of the settings.
    const QByteArray uri = qgetenv("EST30_DB");
    // The braces let the value contain ';'. The check below expects the whole braced value to be
    // replaced by the hidden marker.
    qputenv("EST30_DB", "odbc:DSN=KRELO;UID=est30;PWD={Uri;0Secret}");
    module.reset();
    module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    qputenv("EST30_DB", uri);
    const QString withUri = qApp->property("est30_parameters").toString();
    EXPECT_FALSE(withUri.contains("0Secret")) << qPrintable(withUri);
    EXPECT_TRUE(withUri.contains("SERVER NAME=odbc:DSN=KRELO;UID=est30;PWD=" + data::kSenhaOculta)) << qPrintable(withUri);

    // A host that writes a password among its own rows: kept for the
    // module's use, never published.
    t::writeSessionRows(db.database(), {{"*BDE*PASSWORD", QString("Host0Secret"), 1}, {"*BDE*LANGUAGE", QString("2"), 2}});
    module->DBSync(handle());
    // The host's password row has the lower third field, so its masked entry comes before the
    // language.
    EXPECT_EQ(qApp->property("est30_parameters").toString(), "PASSWORD=" + data::kSenhaOculta + "\r\nLANGUAGE=2");
    // The data module itself keeps the real value.
    EXPECT_EQ(data::DataModule_Library->Database1.paramValue("PASSWORD"), "Host0Secret");
}

TEST_F(ModuleFixture, CallsOutOfOrderAreRefusedWithAMessage)
{
    forms::ScriptedMessages messages;
    int created = 0;
    auto previous = host::reportWindowFactory();
    // The factory is wrapped so that every report window built is counted. A count of zero shows
    // that each refused call returned before building anything.
    host::reportWindowFactory() = [&](QWidget* owner) {
        ++created;
        return previous(owner);
    };
    module->openReport(false);
    // The first LibExit finalises the module. The second adds no message, as the three expected
    // texts show.
    module->LibExit();
    module->LibExit();  // does nothing the second time
    module->openReport(true);
    module->DBSync(handle());
    host::reportWindowFactory() = previous;

    EXPECT_EQ(created, 0);
    // Expected are one text for the report before DBSync, then one each for the report and the
    // DBSync after LibExit.
    EXPECT_EQ(messages.texts(), QStringList({host::ModuleApplication::kAntesDoDBSync, host::ModuleApplication::kDepoisDoLibExit,
                                             host::ModuleApplication::kDepoisDoLibExit}));
    EXPECT_EQ(module->state(), host::ModuleState::Finalised);
    EXPECT_EQ(data::DataModule_Library, nullptr);
    EXPECT_EQ(host::janelasCompartilhadasVivas(), 0);
}

TEST_F(ModuleFixture, StartUpPutsThePreviewAndTheExportsInPlace)
{
    // Without them every "Visualizar" and every export of a report window
    // would end in "... não disponível."
    EXPECT_NE(dynamic_cast<forms::PreviewWindow*>(forms::ReportPreviewer::current().get()), nullptr);
    EXPECT_NE(dynamic_cast<forms::ExportEngine*>(forms::ReportExports::current().get()), nullptr);
}

TEST_F(ModuleFixture, LoadThenLibExitTouchesNoServer)
{
    // No handle was ever given: a server access would have to log on by
    // itself, which fails without settings here.
    EXPECT_NO_THROW(module->LibExit());
    EXPECT_EQ(module->state(), host::ModuleState::Finalised);
    EXPECT_EQ(host::janelasCompartilhadasVivas(), 0);
}

// The offset is in minutes, with the server ahead when positive. The shown field says whether the
// report may open.
struct ClockCase {
    const char* name;
    double serverMinusLocalMinutes;
    bool shown;
};

// Both clock values are in days, so minutes are divided by 1440: 180 minutes is 0.125 of a day.
// 180 is accepted and 181 refused in either direction, and three days apart is refused.
TEST(ClockCheck, ToleranceIsThreeHoursEitherWay)
{
    const ClockCase cases[] = {
        {"same", 0, true},           {"ahead_3h", 180, true},      {"behind_3h", -180, true},
        {"ahead_3h01", 181, false},  {"behind_3h01", -181, false}, {"days_apart", 3 * 1440, false},
    };
    const double local = 2460658.25;  // an afternoon in December 2024
    for (const ClockCase& c : cases)
        EXPECT_EQ(host::relogioDentroDaTolerancia(local + c.serverMinusLocalMinutes / 1440.0, local), c.shown) << c.name;
}

// Every test here is already synchronised. The modal runner records each dialog's title and
// accepts it at once instead of waiting.
class ReportOpenTest : public ModuleFixture {
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        module->DBSync(handle());
        // The earlier runner is returned and kept so TearDown can put it back before the module
        // goes.
        previousRunner = errors::setModalRunner([this](QDialog& d) {
            modalTitles << d.windowTitle();
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        errors::setModalRunner(previousRunner);
        ModuleFixture::TearDown();
    }
    void moveServerClock(double days)
    {
        // The shift is applied to the SQLite connection's own state, so the cast needs the
        // fixture's connection to be a SQLite one.
        static_cast<db::sqlite::SqliteConnection&>(db.connection()).state().clockOffsetDays = days;
    }

    errors::ModalRunner previousRunner;
    QStringList modalTitles;
};

TEST_F(ReportOpenTest, ModalOpenChecksTheServerClock)
{
    // Local clock pinned relative to the real one, so the edge is exact: the
    // server reads now + offset, the module compares with now + shift.
    const ClockCase cases[] = {
        {"ahead_3h", 180, true},
        {"ahead_3h01", 181, false},
        {"behind_3h01", -181, false},
        {"behind_2h59", -179, true},
    };
    for (const ClockCase& c : cases) {
        forms::ScriptedMessages messages;
        modalTitles.clear();
        // The local clock is set to the real time minus the offset. With the offset at 181, the
        // server reads 181 minutes ahead of the module's clock and the report is refused.
        module->localClock = [&] { return host::relogioLocal() - c.serverMinusLocalMinutes / 1440.0; };
        module->openReport(true);
        // A shown report runs as one modal dialog and gives no message; a refused one gives no
        // dialog and exactly one message.
        EXPECT_EQ(modalTitles.size(), c.shown ? 1 : 0) << c.name;
        EXPECT_EQ(messages.texts().size(), c.shown ? 0 : 1) << c.name;
        if (!c.shown && !messages.texts().isEmpty()) {
            EXPECT_EQ(messages.texts()[0], "Data/hora do servidor é muito diferente do computador local.");
        }
        EXPECT_EQ(module->reportWindowCount(), 0) << c.name;  // destroyed in every case
    }
}

TEST_F(ReportOpenTest, ModelessOpensIgnoreTheClockAndStayUntilUnload)
{
    // A server five days off would refuse any modal open, yet both modeless opens go ahead.
    moveServerClock(5);
    forms::ScriptedMessages messages;
    module->openReport(false);
    module->openReport(false);
    EXPECT_EQ(module->reportWindowCount(), 2);
    EXPECT_TRUE(messages.texts().isEmpty());
    module->LibExit();
    // LibExit leaves the modeless windows in place while the shared windows are all gone.
    EXPECT_EQ(module->reportWindowCount(), 2);
    EXPECT_EQ(host::janelasCompartilhadasVivas(), 0);
}

TEST_F(ReportOpenTest, AWindowLeftOpenAfterLibExitSaysSoInsteadOfCrashing)
{
    module->openReport(false);
    QWidget* window = est30::testing::shownReportWindow();
    ASSERT_NE(window, nullptr);
    // The window is made active so that the clicks and key input below reach it.
    QApplication::setActiveWindow(window);
    module->LibExit();

    // The shared look-up dialog and the data module are gone: the button,
    // a code left in its box and the report run each end in the message.
    forms::ScriptedMessages messages;
    auto* camara = window->findChild<QWidget*>("edtCamara");
    QTest::mouseClick(window->findChild<QAbstractButton*>("btnCamara"), Qt::LeftButton);
    camara->setFocus();
    QTest::keyClicks(camara, "12");
    // Moving focus away from the box is what makes its code be checked.
    window->findChild<QWidget*>("edtPallet")->setFocus();
    QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList(3, forms::kModuloFinalizado));
    // An empty box still needs nothing: no message.
    messages.clear();
    camara->setFocus();
    // Two backspaces erase the "12" typed above, so the box is left empty.
    QTest::keyClick(camara, Qt::Key_Backspace);
    QTest::keyClick(camara, Qt::Key_Backspace);
    window->findChild<QWidget*>("edtPallet")->setFocus();
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('\n'));
}

}  // namespace

namespace {

TEST_F(ModuleFixture, AfterSyncFailuresReachTheExceptionWindow)
{
    QStringList shownWindows;
    // Object names are recorded here, so the check is on which window opened, not on its title.
    auto previous = errors::setModalRunner([&](QDialog& d) {
        shownWindows << d.objectName();
        return int(QDialog::Accepted);
    });
    module->DBSync(handle());
    // The failure arrives as an exception pointer, as a caught error would.
    forms::reportException(std::make_exception_ptr(std::runtime_error("ORA-01400: cannot insert NULL")));
    errors::setModalRunner(previous);
    EXPECT_EQ(shownWindows, QStringList({"F_Erro"}));
}

TEST_F(ModuleFixture, RefusedSessionQueryKeepsTheHandleAndTheEarlierList)
{
    t::writeSessionRows(db.database(), {{"*BDE*LANGUAGE", QString("2"), 1}});
    module->DBSync(handle());
    ASSERT_EQ(module->language(), 2);
    // The session table is gone from the host's session: the select fails.
    auto& conn = static_cast<db::sqlite::SqliteConnection&>(db.connection());
    // The session table is dropped through the host's own SQLite handle, so the module's next read
    // of it fails.
    ASSERT_EQ(sqlite3_exec(conn.handle(), "DROP TABLE temp.KRELO__KRELO_SESSION", nullptr, nullptr, nullptr), SQLITE_OK);
    // The failing sync must throw and keep the handle, state, list and language from the sync
    // before it.
    EXPECT_ANY_THROW(module->DBSync(handle()));
    EXPECT_EQ(data::DataModule_Library->Database1.Handle(), handle());
    EXPECT_EQ(module->state(), host::ModuleState::Synchronised);
    EXPECT_EQ(module->parameters(), "LANGUAGE=2");
    EXPECT_EQ(module->language(), 2);
}

}  // namespace
