// A test host: it loads the built libest30.so with dlopen, as the ERP does,
// writes its session rows, calls the three entry points in every order and
// reads what the module publishes on the application object.
#include "HostFixture.h"
#include "PluginLoader.h"
#include "QtTestApp.h"
#include "Spawn.h"

#include "db/Session.h"
#include "db/sqlite/SqliteConnection.h"
#include "server/EmbeddedKrelo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMetaType>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <thread>

#include <dlfcn.h>
#include <optional>

using namespace est30;
namespace t = est30::testing;
using est30::testing::ModalCloser;
using est30::testing::Plugin;
using est30::testing::SessionRow;

namespace {

QString published(const char* name)
{
    return qApp->property(name).toString();
}

int reportWindowsOnScreen()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() && w->windowTitle() == "EST30 - Relatório Produção Bloqueada";
    return n;
}

class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override { est30::testing::qtApp(); }
    void* handle() { return db.sharedConnection().get(); }
    void moveServerClock(double days)
    {
        static_cast<db::sqlite::SqliteConnection&>(db.connection()).state().clockOffsetDays = days;
    }

    est30::testing::TestDatabase db{QStringLiteral("TESTE"), QStringLiteral("Host_DB")};
};

TEST_F(PluginHostTest, ExportsInTheHostsOrder)
{
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    EXPECT_EQ(published("est30_state"), "Loaded");
    EXPECT_EQ(published("est30_sharedWindows"), "5");

    est30::testing::writeSessionRows(db.database(), {{"*BDE*LANGUAGE", QString("3"), 2},
                                             {"*BDE*DEFAULT COMPANY", QString("1"), 1},
                                             {"*BDE*USER NAME", QString("TESTE"), 3}});
    plugin.dbSync(0, handle(), 0);
    EXPECT_EQ(published("est30_state"), "Synchronised");
    EXPECT_EQ(published("est30_language"), "3");
    EXPECT_EQ(published("est30_parameters"), "DEFAULT COMPANY=1\r\nLANGUAGE=3\r\nUSER NAME=TESTE");
    EXPECT_EQ(est30::testing::countSessionRows(db.database()), 0);

    {
        ModalCloser closer;
        plugin.report(0, 1);  // shown modally, closed by the closer
        EXPECT_EQ(closer.seen, QStringList({"EST30 - Relatório Produção Bloqueada"}));
    }
    EXPECT_EQ(published("est30_reportWindows"), "0");

    plugin.report(0, 0);
    plugin.report(0, 0);
    EXPECT_EQ(published("est30_reportWindows"), "2");
    EXPECT_EQ(reportWindowsOnScreen(), 2);

    // Reconnected host, no new rows: empty list, language back to 1.
    plugin.dbSync(0, handle(), 0);
    EXPECT_EQ(published("est30_parameters"), "");
    EXPECT_EQ(published("est30_language"), "1");

    plugin.libExit();
    EXPECT_EQ(published("est30_state"), "Finalised");
    EXPECT_EQ(published("est30_sharedWindows"), "0");
    EXPECT_EQ(reportWindowsOnScreen(), 2);  // modeless windows stay until unload
    plugin.libExit();
    EXPECT_EQ(published("est30_state"), "Finalised");
}

TEST_F(PluginHostTest, ModalClockCheckAtItsEdges)
{
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    plugin.dbSync(0, handle(), 0);
    const struct {
        const char* name;
        double offsetMinutes;
        const char* seen;
    } cases[] = {
        {"ahead_2h59", 179, "EST30 - Relatório Produção Bloqueada"},
        {"behind_2h59", -179, "EST30 - Relatório Produção Bloqueada"},
        {"ahead_3h01", 181, "| Data/hora do servidor é muito diferente do computador local."},
        {"behind_3h01", -181, "| Data/hora do servidor é muito diferente do computador local."},
    };
    for (const auto& c : cases) {
        moveServerClock(c.offsetMinutes / 1440.0);
        ModalCloser closer;
        plugin.report(0, 1);
        ASSERT_EQ(closer.seen.size(), 1) << c.name;
        EXPECT_TRUE(closer.seen[0].endsWith(QString::fromUtf8(c.seen))) << c.name << ": " << qPrintable(closer.seen[0]);
        EXPECT_EQ(published("est30_reportWindows"), "0") << c.name;
    }
    // Modeless: no comparison at all.
    moveServerClock(4);
    plugin.report(0, 0);
    EXPECT_EQ(published("est30_reportWindows"), "1");
    plugin.libExit();
}

TEST_F(PluginHostTest, CallsOutOfOrderShowAMessageAndReturn)
{
    Plugin plugin;
    ASSERT_TRUE(plugin.loaded()) << dlerror();
    ModalCloser closer;
    plugin.report(0, 1);                   // before DBSync
    int notAConnection = 0;
    plugin.dbSync(0, &notAConnection, 0);  // a handle the data layer does not know
    EXPECT_EQ(published("est30_state"), "Loaded");
    plugin.libExit();                      // load then exit: no server touched
    plugin.dbSync(0, handle(), 0);         // after LibExit
    plugin.report(0, 0);
    ASSERT_EQ(closer.seen.size(), 4) << qPrintable(closer.seen.join("\n"));
    EXPECT_TRUE(closer.seen[0].contains("DBSync"));
    EXPECT_TRUE(closer.seen[2].contains("LibExit"));
    EXPECT_TRUE(closer.seen[3].contains("LibExit"));
    EXPECT_EQ(published("est30_state"), "Finalised");
    EXPECT_EQ(published("est30_reportWindows"), "0");
}

// The custom types in Qt's registry whose description is not in any loaded
// object: what a look-up of them would read is gone.
QString typesOutsideAnyObject()
{
    // Qt warns of every id that names no type.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QStringList gone;
    for (int id = QMetaType::User + 1; id < QMetaType::User + 1000; ++id) {
        QMetaType type(id);
        Dl_info info{};
        if (type.isValid() && !dladdr(type.iface(), &info))
            gone << QString::number(id);
    }
    qInstallMessageHandler(previous);
    return gone.join(QStringLiteral(", "));
}

// The module registers types with Qt as it draws (the look-up's grid asks
// its model for the cells' alignment). A host that unloads it and loads it
// again, as an ERP does for each use, must find Qt's registry holding
// nothing of the unloaded copy: the look-up of the new copy reads it.
TEST_F(PluginHostTest, AReloadedModuleDrawsItsLookUpAgain)
{
    db.loadPlantFixture();
    for (int life = 0; life < 2; ++life) {
        std::optional<Plugin> loaded(std::in_place);
        Plugin& plugin = *loaded;
        ASSERT_TRUE(plugin.loaded()) << dlerror();
        plugin.dbSync(0, handle(), 0);
        plugin.report(0, 0);
        QWidget* window = t::shownReportWindow();
        ASSERT_NE(window, nullptr) << "life " << life;
        QApplication::setActiveWindow(window);
        int rows = -1;
        QTimer::singleShot(0, [&] {
            QWidget* lookup = QApplication::activeModalWidget();
            ASSERT_TRUE(lookup);
            auto* grid = lookup->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
            ASSERT_TRUE(grid);
            QCoreApplication::processEvents();
            (void)lookup->grab();  // the grid's cells drawn
            rows = grid->model()->rowCount();
            lookup->close();
        });
        QWidget* camara = window->findChild<QWidget*>(QStringLiteral("edtCamara"));
        camara->setFocus();
        QTest::keyClick(camara, Qt::Key_F3);
        EXPECT_GT(rows, 0) << "life " << life;
        plugin.libExit();
        loaded.reset();  // the unload
        ASSERT_FALSE(Plugin::inMemory());
        EXPECT_EQ(typesOutsideAnyObject().toStdString(), "") << "life " << life;
    }
}

// The host closes its connection from a timer while the report's statement
// runs (inside the module's progress box), then unloads the module and lets
// the connection go: the connection must keep nothing of the module.
TEST(PluginHostRun, HostClosingItsConnectionDuringARunKeepsNothingOfTheModule)
{
    est30::testing::qtApp();
    server::installEmbeddedServer();
    QTemporaryDir dir;
    const QString plant = dir.filePath("plant.db");
    const QString failure = t::buildDemoPlant(plant);
    ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
    auto connection = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
    bool closedInsideTheRun = false;
    {
        Plugin plugin;
        ASSERT_TRUE(plugin.loaded()) << dlerror();
        plugin.dbSync(0, connection.get(), 0);
        plugin.report(0, 0);
        QWidget* window = t::shownReportWindow();
        ASSERT_NE(window, nullptr);
        window->findChild<QRadioButton*>("rbDesbloqueados")->setChecked(true);
        QTimer hostTimer;
        hostTimer.setInterval(0);
        QObject::connect(&hostTimer, &QTimer::timeout, [&] {
            if (connection->isOpen() && !QApplication::activeModalWidget()) {
                connection->close();
                closedInsideTheRun = true;
            }
        });
        hostTimer.start();
        ModalCloser closer;  // the error it may show, the preview
        QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        hostTimer.stop();
        plugin.libExit();
    }
    EXPECT_TRUE(closedInsideTheRun);
    EXPECT_FALSE(Plugin::inMemory());
    connection.reset();
}

// The demo host loads the module its --plugin names, or says it cannot.
TEST(KreloHost, LoadsTheModuleItsPluginOptionNames)
{
    QTemporaryDir dir;
    const QString plant = dir.filePath("plant.db");
    const QString failure = t::buildDemoPlant(plant, 50);
    ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
    const struct {
        const char* name;
        QString plugin;
        int exitCode;
    } cases[] = {
        {"the built module", QStringLiteral(EST30_PLUGIN_PATH), 0},
        {"no module there", dir.filePath("elsewhere/libest30.so"), 1},
    };
    for (const auto& c : cases) {
        const QString shot = dir.filePath(QStringLiteral("shot-%1.png").arg(c.exitCode));
        const t::Spawned run = t::spawn(QStringLiteral(EST30_BINARY_DIR "/apps/krelo-host/krelo-host"),
                                        {"--db", plant, "--plugin", c.plugin, "--screenshot", shot});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(shot), c.exitCode == 0) << c.name;
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(c.plugin.toUtf8())) << c.name << ": " << run.err.toStdString();
        }
    }
}

}  // namespace


// A host that calls the module from a worker thread of its own: the module's
// windows would be built and deleted off the application's thread, and the
// host crashed soon after. Each entry refuses and changes nothing; the same
// calls from the application's thread then work as usual.
TEST_F(PluginHostTest, CallsFromAnotherThreadAreRefusedAndChangeNothing)
{
    for (const char* name : {"est30_state", "est30_reportWindows", "est30_sharedWindows"})
        qApp->setProperty(name, QVariant());  // nothing left of an earlier test's module
    std::optional<Plugin> plugin;
    std::thread([&] { plugin.emplace(); }).join();  // loaded off the thread: no start-up inside the load
    ASSERT_TRUE(plugin->loaded()) << dlerror();
    EXPECT_EQ(published("est30_sharedWindows"), "");

    const struct {
        const char* entry;
        std::function<void()> call;
    } calls[] = {
        {"DBSync", [&] { plugin->dbSync(0, handle(), 0); }},
        {"Ex_F_RProducaoBloqueada modeless", [&] { plugin->report(0, 0); }},
        {"Ex_F_RProducaoBloqueada modal", [&] { plugin->report(0, 1); }},
        {"LibExit", [&] { plugin->libExit(); }},
    };
    for (const auto& c : calls) {
        std::thread(c.call).join();
        QCoreApplication::processEvents();
        EXPECT_EQ(published("est30_state"), "") << c.entry;
        EXPECT_EQ(published("est30_reportWindows"), "") << c.entry;
        EXPECT_EQ(reportWindowsOnScreen(), 0) << c.entry;
    }

    plugin->dbSync(0, handle(), 0);
    EXPECT_EQ(published("est30_state"), "Synchronised");
    EXPECT_EQ(published("est30_sharedWindows"), "5");
    plugin->report(0, 0);
    EXPECT_EQ(reportWindowsOnScreen(), 1);
    std::thread([&] { plugin->libExit(); }).join();
    EXPECT_EQ(published("est30_state"), "Synchronised") << "LibExit off the thread";
    plugin->libExit();
    EXPECT_EQ(published("est30_state"), "Finalised");
}
