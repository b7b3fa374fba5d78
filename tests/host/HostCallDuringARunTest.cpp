// A host whose timer calls LibExit or DBSync while module code is still
// running: inside the progress box of the report's statement, or inside the
// preview's modal loop. Both wait until that code has returned, so the report
// is shown whole, nothing freed or closed is used (ASan), and the call takes
// effect right after.
#include "HostFixture.h"
#include "QtTestApp.h"

#include "db/Session.h"
#include "forms/ModuleTexts.h"
#include "forms/ScriptedMessages.h"
#include "host/ModuleApplication.h"
#include "server/EmbeddedKrelo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace est30;

namespace {

struct HostCall {
    const char* name;
    bool inPreview;  // else at the first chance: the statement's progress ticks
    bool libExit;    // else DBSync with the same handle
};

class HostCallDuringARun : public ::testing::TestWithParam<HostCall> {
protected:
    static void SetUpTestSuite()
    {
        est30::testing::qtApp();
        server::installEmbeddedServer();
        dir = new QTemporaryDir;
        plant = dir->filePath("plant.db");
        const QString failure = est30::testing::buildDemoPlant(plant);
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
    static QString plant;
};

QTemporaryDir* HostCallDuringARun::dir = nullptr;
QString HostCallDuringARun::plant;

TEST_P(HostCallDuringARun, WaitsForTheRunAndTheHostGoesOn)
{
    const HostCall& call = GetParam();
    auto conn = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
    auto module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    module->DBSync(conn.get());
    module->openReport(false);
    QWidget* window = est30::testing::shownReportWindow();
    ASSERT_NE(window, nullptr);
    window->findChild<QRadioButton*>("rbDesbloqueados")->setChecked(true);

    forms::ScriptedMessages messages;
    host::ModuleState stateInside = host::ModuleState::Loaded;
    // The preview of the whole report: its last page, as the status reads it.
    const auto preview = [&](const std::function<void()>& hostCall) {
        bool called = !hostCall;
        QString lastStatus;
        QTimer poll;
        poll.setInterval(call.inPreview ? 20 : 0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Not the statement's progress box nor the preview's own page progress.
            const bool previewUp = modal && modal != window && modal->findChild<QAbstractButton*>("SpeedButton6");
            if (!called && (!call.inPreview || previewUp)) {
                called = true;
                hostCall();
                stateInside = module->state();
            }
            if (called && previewUp) {
                // The rest of the report is read after the host's call.
                QTest::mouseClick(modal->findChild<QAbstractButton*>("SpeedButton6"), Qt::LeftButton);  // last page
                if (auto* status = modal->findChild<QLabel*>("L_Status"))
                    lastStatus = status->text();
                modal->close();
            }
        });
        poll.start();
        QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        poll.stop();
        QApplication::processEvents();
        return lastStatus;
    };
    const QString whole = preview({});
    ASSERT_TRUE(whole.startsWith(QString::fromUtf8("Página "))) << qPrintable(whole);
    EXPECT_EQ(preview([&] {
                  if (call.libExit)
                      module->LibExit();
                  else
                      module->DBSync(conn.get());
              }),
              whole)
        << "the report read after the host's call is cut";
    EXPECT_EQ(stateInside, host::ModuleState::Synchronised);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(" | "));
    if (call.libExit) {
        EXPECT_EQ(module->state(), host::ModuleState::Finalised);
        QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{forms::kModuloFinalizado});
    } else {
        EXPECT_EQ(module->state(), host::ModuleState::Synchronised);
        EXPECT_FALSE(module->exitPending());
    }
    window->close();
    module.reset();
}

const HostCall kCalls[] = {
    {"LibExitAtTheFirstChance", false, true},
    {"LibExitInsideThePreview", true, true},
    {"DBSyncAtTheFirstChance", false, false},
    {"DBSyncInsideThePreview", true, false},
};

INSTANTIATE_TEST_SUITE_P(When, HostCallDuringARun, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<HostCall>& i) { return std::string(i.param.name); });

}  // namespace
