// Hosts that get the calling order wrong. Every sequence of the three
// entry points (with repeats, bad handles, modal and modeless windows, and
// a modeless window used after LibExit) runs in a fresh process that loads
// the built library with dlopen and unloads it at the end; none may crash
// it. Run under the address sanitizer this also catches any read of freed
// memory on the way.
#include "HostFixture.h"
#include "PluginLoader.h"

#include "db/Session.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace est30;
using est30::testing::ModalCloser;
using est30::testing::Plugin;

namespace {

// S DBSync with the host's handle, N with a null one, B with a pointer that
// is no connection, C with a connection the host has closed, W a modeless
// report window, M a modal one, U every open report window used (a look-up
// button, a code typed and left, F3, "Visualiza"), X LibExit, R the host
// unloads the library and loads it again, Q the host ends its application
// object (only X and R follow it).
constexpr char kSteps[] = "SNBCWMUX";

void useReportWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName() != "F_RProducaoBloqueada")
            continue;
        QApplication::setActiveWindow(w);
        auto* camara = w->findChild<QLineEdit*>("edtCamara");
        auto* pallet = w->findChild<QLineEdit*>("edtPallet");
        QTest::mouseClick(w->findChild<QAbstractButton*>("btnCamara"), Qt::LeftButton);
        camara->setFocus();
        QTest::keyClicks(camara, "12");
        pallet->setFocus();
        QTest::keyClick(pallet, Qt::Key_F3);
        QTest::mouseClick(w->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        camara->setFocus();
    }
}

// The host after the unload: its own windows, focus, keys, timers and
// posted events must reach nothing the library left behind.
void hostGoesOn()
{
    QWidget own;
    own.setObjectName("host_window");
    auto* edit = new QLineEdit(&own);
    own.show();
    QApplication::setActiveWindow(&own);
    edit->setFocus();
    QTest::keyClicks(edit, "after unload");
    QTest::keyClick(edit, Qt::Key_Tab);
    // What the module left on the application object, and the typefaces its
    // windows used: Qt keeps both beyond the library.
    for (const char* name : {"est30_state", "est30_language", "est30_parameters", "est30_reportWindows",
                             "est30_sharedWindows"})
        edit->setText(qApp->property(name).toString());
    QFont windowFont;
    windowFont.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    windowFont.setPixelSize(11);
    edit->setFont(windowFont);
    edit->setText(QString::number(edit->fontMetrics().height()));
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    for (int i = 0; i < 5 && !fired; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    own.close();
}

// One host's life; returns 0 when it got through. Runs in a child process.
int hostLife(const std::string& steps, const QString& plant, bool widgets)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "misuse-host";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    db::ConnectOptions o;
    o.user = "TESTE";
    auto host = db::Session::defaultSession().openConnection("sqlite:" + plant, o);
    auto closed = db::Session::defaultSession().openConnection("sqlite:" + plant, o);
    closed->close();
    db::Database hostDb(QStringLiteral("Host_DB"));
    hostDb.setHandle(host.get());
    int notAConnection = 0;
    {
        Plugin plugin;
        if (!plugin.loaded())
            return 10;
        std::unique_ptr<ModalCloser> closer;
        if (widgets)
            closer = std::make_unique<ModalCloser>();
        for (char step : steps) {
            const QString before = app ? app->property("est30_state").toString() : QString();
            switch (step) {
            case 'S':
                est30::testing::writeSessionRows(hostDb, {{"*BDE*LANGUAGE", QString("1"), 1}});
                plugin.dbSync(0, host.get(), 0);
                break;
            case 'N': plugin.dbSync(0, nullptr, 0); break;
            case 'B': plugin.dbSync(0, &notAConnection, 0); break;
            case 'C': plugin.dbSync(0, closed.get(), 0); break;
            case 'W': plugin.report(0, 0); break;
            case 'M': plugin.report(0, 1); break;
            case 'U':
                if (widgets)
                    useReportWindows();
                break;
            case 'X': plugin.libExit(); break;
            case 'Q':
                closer.reset();
                app.reset();
                break;
            case 'R':
                if (!plugin.reload())
                    return 13;  // the unload left the old module in memory
                break;
            }
            if (!app)
                continue;
            // A bad handle changes nothing.
            const QString state = app->property("est30_state").toString();
            if ((step == 'N' || step == 'B' || step == 'C') && state != before)
                return 11;
            if (step == 'X' && widgets && state != "Finalised")
                return 12;
            if (step == 'R' && widgets && state != "Loaded")
                return 14;
        }
    }
    // What follows runs on a host the library has really left.
    if (Plugin::inMemory())
        return 15;
    if (widgets && app)
        hostGoesOn();
    else
        QCoreApplication::processEvents();
    hostDb.setHandle(nullptr);
    return 0;
}

std::vector<std::string> sequences()
{
    std::vector<std::string> all;
    // Every order of the three entry points, repeats included, up to four calls.
    std::vector<std::string> level{""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> next;
        for (const std::string& s : level)
            for (char c : std::string("SWX"))
                next.push_back(s + c);
        all.insert(all.end(), next.begin(), next.end());
        level = next;
    }
    // Every step, bad handles and window use included, up to three.
    level = {""};
    for (int length = 1; length <= 3; ++length) {
        std::vector<std::string> next;
        for (const std::string& s : level)
            for (char c : std::string(kSteps))
                next.push_back(s + c);
        for (const std::string& s : next)
            if (s.find_first_not_of("SWX") != std::string::npos)
                all.push_back(s);
        level = next;
    }
    // The lives a plant's host really has.
    for (const char* s :
         {"SWUXU", "SWMWUXUXU", "SWSWUSXU", "SWNUBUXCUSU", "SWXSWMU", "SMWXWU", "SWWUXUU", "SWUXRSWUXU", "QX",
          "SWUQX"})
        all.push_back(s);
    return all;
}

class MisuseMatrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A plant with rows, so "Visualiza" runs a report.
        plant = dir.filePath("plant.db");
        est30::testing::TestDatabase fixture;
        fixture.loadPlantFixture();
        ASSERT_TRUE(QFile::copy(fixture.path(), plant));
    }

    // Runs each life in a child of its own; lists the ones that failed.
    QStringList failures(const std::vector<std::string>& lives, bool widgets)
    {
        QStringList failed;
        for (const std::string& life : lives) {
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0)
                ::_exit(hostLife(life, plant, widgets));
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed << QString("%1: %2 %3")
                              .arg(QString::fromStdString(life))
                              .arg(WIFSIGNALED(status) ? "signal" : "exit")
                              .arg(WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        }
        return failed;
    }

    QTemporaryDir dir;
    QString plant;
};

TEST_F(MisuseMatrix, NoOrderOfCallsCrashesTheHost)
{
    const std::vector<std::string> lives = sequences();
    const QStringList failed = failures(lives, true);
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << lives.size() << " lives failed:\n"
                                  << qPrintable(failed.join('\n'));
}

TEST_F(MisuseMatrix, AHostWithoutWidgetsIsRefusedNotAborted)
{
    // QCoreApplication only: every call that would show a window is refused
    // on stderr; LibExit and the unload still work.
    const QStringList failed = failures({"S", "SW", "SMX", "WX", "XSW", "SWUXU", "SXRSX"}, false);
    EXPECT_TRUE(failed.isEmpty()) << qPrintable(failed.join('\n'));
}

}  // namespace
