// A host whose timer calls LibExit while module code is still running: inside
// the progress box of the report's statement, or inside the preview's modal
// loop. The finalisation waits until that code has returned, so the report
// is shown whole, nothing freed is used (ASan), and the module is finalised
// right after.
#include "QtTestApp.h"

#include "db/Session.h"
#include "forms/ModuleTexts.h"
#include "forms/ScriptedMessages.h"
#include "host/ModuleApplication.h"
#include "server/EmbeddedKrelo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace est30;

namespace {

class LibExitDuringARun : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        est30::testing::qtApp();
        server::installEmbeddedServer();
        dir = new QTemporaryDir;
        plant = dir->filePath("plant.db");
        QProcess build;
        build.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"),
                    {"demo-db", plant, "--lots", "3000", "--seed", "7", "--user", "KRELO"});
        build.waitForFinished(300000);
        ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
    static QString plant;
};

QTemporaryDir* LibExitDuringARun::dir = nullptr;
QString LibExitDuringARun::plant;

TEST_P(LibExitDuringARun, WaitsForTheRunAndTheHostGoesOn)
{
    const bool inPreview = GetParam();  // else at the first chance: the statement's progress ticks
    auto conn = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
    auto module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    module->DBSync(conn.get());
    module->openReport(false);
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == "F_RProducaoBloqueada")
            window = w;
    ASSERT_NE(window, nullptr);
    window->findChild<QRadioButton*>("rbDesbloqueados")->setChecked(true);

    forms::ScriptedMessages messages;
    bool exitCalled = false;
    bool previewSeen = false;
    host::ModuleState stateInside = host::ModuleState::Loaded;
    QTimer poll;
    poll.setInterval(inPreview ? 20 : 0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool previewUp = modal && modal != window && modal->objectName() != "ProgressoRelatorio";
        if (!exitCalled && (!inPreview || previewUp)) {
            exitCalled = true;
            module->LibExit();
            stateInside = module->state();
        }
        if (exitCalled && previewUp) {
            previewSeen = true;
            // The rest of the report is read after LibExit was called.
            QTest::keyClick(modal, Qt::Key_End, Qt::ControlModifier);
            modal->close();
        }
    });
    poll.start();
    QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
    poll.stop();
    QApplication::processEvents();

    EXPECT_TRUE(exitCalled);
    EXPECT_TRUE(previewSeen);
    EXPECT_EQ(stateInside, host::ModuleState::Synchronised) << "finalised under running code";
    EXPECT_EQ(module->state(), host::ModuleState::Finalised);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(" | "));
    // Nothing new starts while it waits; afterwards the window says so.
    QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{forms::kModuloFinalizado});
    window->close();
    module.reset();
}

INSTANTIATE_TEST_SUITE_P(When, LibExitDuringARun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "InsideThePreview" : "AtTheFirstChance");
                         });

}  // namespace
