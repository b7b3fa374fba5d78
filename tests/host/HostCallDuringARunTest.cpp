// A host whose timer calls LibExit or DBSync while module code is still
// running: inside the progress box of the report's statement, or inside the
// preview's modal loop. Both wait until that code has returned, so the report
// is shown whole, nothing freed or closed is used (ASan), and the call takes
// effect right after. A host that closes its connection there (and maybe
// reconnects and calls DBSync anew) gets the report whole, or one error
// window naming the lost connection and a preview that counts no last page.
#include "HostFixture.h"
#include "QtTestApp.h"

#include "db/Session.h"
#include "forms/ModuleTexts.h"
#include "forms/ScriptedMessages.h"
#include "host/ModuleApplication.h"
#include "host/SharedWindows.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "server/EmbeddedKrelo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace est30;

namespace {

enum class Call { LibExit, DBSync, Close, Reconnect, OpenReport };

struct HostCall {
    const char* name;
    bool inPreview;  // else at the first chance: the statement's progress ticks
    Call call;       // DBSync with the same handle; Reconnect: close, open anew, DBSync
    bool history = false;
    bool open = false;  // then opens the report (modeless)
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
    window->findChild<QCheckBox*>("ckbExibirHistorico")->setChecked(call.history);

    forms::ScriptedMessages messages;
    QStringList erros;  // what the error windows showed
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
        // Its own timer: an error window comes up inside the poll's call.
        QTimer erro;
        erro.setInterval(10);
        QObject::connect(&erro, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("F_Erro")) {
                erros << modal->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
                modal->close();
            }
        });
        erro.start();
        QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        poll.stop();
        QApplication::processEvents();
        return lastStatus;
    };
    const QString whole = preview({});
    ASSERT_TRUE(whole.startsWith(QString::fromUtf8("Página "))) << qPrintable(whole);
    std::shared_ptr<db::Connection> reopened;
    const QString after = preview([&] {
        switch (call.call) {
        case Call::LibExit: module->LibExit(); break;
        case Call::DBSync: module->DBSync(conn.get()); break;
        case Call::Close:
        case Call::Reconnect:
            conn->close();
            if (call.call == Call::Reconnect) {
                reopened = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
                module->DBSync(reopened.get());
            }
            if (call.open)
                module->openReport(false);
            break;
        case Call::OpenReport: module->openReport(false); break;
        }
    });
    EXPECT_EQ(stateInside, host::ModuleState::Synchronised);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(" | "));
    if (call.call == Call::Close || call.call == Call::Reconnect) {
        // Each lot's history needs the connection the host closed.
        if (call.history && call.inPreview) {
            EXPECT_FALSE(erros.isEmpty());
        }
        if (erros.isEmpty()) {
            EXPECT_EQ(after, whole);
        } else {
            EXPECT_EQ(erros, QStringList{"ORA-03114: not connected to ORACLE"});
            EXPECT_FALSE(after.contains(QLatin1String(" de "))) << qPrintable(after) << ": a cut report reads as whole";
        }
        erros.clear();
        if (call.call == Call::Reconnect) {
            EXPECT_EQ(preview({}), whole) << "the new connection";
            EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(" | "));
        } else {
            EXPECT_EQ(preview({}), QString());
            EXPECT_EQ(erros, QStringList{"ORA-03114: not connected to ORACLE"});
        }
        EXPECT_EQ(module->state(), host::ModuleState::Synchronised);
    } else {
        EXPECT_EQ(after, whole) << "the report read after the host's call is cut";
        EXPECT_TRUE(erros.isEmpty()) << qPrintable(erros.join(" | "));
    }
    if (call.call == Call::LibExit) {
        EXPECT_EQ(module->state(), host::ModuleState::Finalised);
        QTest::mouseClick(window->findChild<QAbstractButton*>("B_Visualiza"), Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{forms::kModuloFinalizado});
    } else {
        EXPECT_EQ(module->state(), host::ModuleState::Synchronised);
        EXPECT_FALSE(module->exitPending());
    }
    if (call.open || call.call == Call::OpenReport) {
        EXPECT_EQ(module->reportWindowCount(), 2) << "the host's second window";
    }
    window->close();
    module.reset();
}

// The host's timer opens the report modally while a report window's look-up
// is up. The look-up dialog is the module's one for every window: the new
// window waits until the look-up is over, so the user finishes with the rows
// in front of them and the new window's own look-up shows its rows in turn.
TEST_F(HostCallDuringARun, AReportOpenedDuringALookUpWaitsForIt)
{
    auto conn = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
    auto module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    module->DBSync(conn.get());
    module->openReport(false);
    QWidget* first = est30::testing::shownReportWindow();
    ASSERT_NE(first, nullptr);
    forms::ScriptedMessages messages;

    const auto lookUp = [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("F_PesquisaGlobal5") ? modal : nullptr;
    };
    const auto rowsOf = [](QWidget* dialog) { return dialog->findChild<QAbstractItemView*>("DBGrid1")->model()->rowCount(); };
    int rowsBefore = -1, rowsAfter = -1, secondRows = -1;
    bool hostCalled = false, lookUpUpUnderTheSecond = true, secondOpened = false, secondClosed = false;
    QPointer<QWidget> second;  // the module deletes it once closed
    // The host: once, while the first window's look-up is up.
    QTimer host;
    host.setInterval(10);
    QObject::connect(&host, &QTimer::timeout, [&] {
        QWidget* dialog = lookUp();
        if (hostCalled || !dialog || secondOpened)
            return;
        hostCalled = true;
        rowsBefore = rowsOf(dialog);
        module->openReport(true);
        if (lookUp() == dialog) {
            rowsAfter = rowsOf(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    // The user: in the second window, its own look-up, then out.
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (secondOpened || !modal || modal == first || modal->objectName() != QLatin1String("F_RProducaoBloqueada"))
            return;
        second = modal;
        secondOpened = true;
        lookUpUpUnderTheSecond = host::F_PesquisaGlobal5->isVisible();
        QTest::mouseClick(second->findChild<QAbstractButton*>("btnCamara"), Qt::LeftButton);
        second->close();
        secondClosed = true;
    });
    QTimer secondLookUp;
    secondLookUp.setInterval(10);
    QObject::connect(&secondLookUp, &QTimer::timeout, [&] {
        if (QWidget* dialog = lookUp(); dialog && secondOpened) {
            secondRows = rowsOf(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    host.start();
    user.start();
    secondLookUp.start();
    QTest::mouseClick(first->findChild<QAbstractButton*>("btnCamara"), Qt::LeftButton);
    for (int i = 0; i < 500 && !secondClosed; ++i)
        QTest::qWait(10);

    EXPECT_TRUE(hostCalled);
    EXPECT_GT(rowsBefore, 0);
    EXPECT_EQ(rowsAfter, rowsBefore) << "the look-up's rows went from under the user";
    ASSERT_TRUE(secondOpened);
    EXPECT_FALSE(lookUpUpUnderTheSecond) << "the second window opened over the look-up";
    EXPECT_EQ(secondRows, rowsBefore) << "the second window's look-up did not show";
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(" | "));
    first->close();
    module.reset();
}

// The host writes its session rows and calls DBSync twice while a look-up is
// up (a language switched twice): the calls wait, and the rows they were
// meant for are read, not consumed by the first and missed by the second,
// which would leave the module with no session parameters at all.
TEST_F(HostCallDuringARun, TwoSessionSyncsDuringALookUpReadTheRowsOnce)
{
    auto conn = db::Session::defaultSession().openConnection("sqlite:" + plant, {QStringLiteral("KRELO"), {}});
    db::Database hostDb(QStringLiteral("Host_DB"));
    hostDb.setHandle(conn.get());
    auto module = std::make_unique<host::ModuleApplication>();
    module->startUp();
    module->DBSync(conn.get());
    module->openReport(false);
    QWidget* window = est30::testing::shownReportWindow();
    ASSERT_NE(window, nullptr);
    forms::ScriptedMessages messages;
    bool called = false;
    int languageInside = 0;
    QTimer host;
    host.setInterval(10);
    QObject::connect(&host, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("F_PesquisaGlobal5"))
            return;
        if (!called) {
            called = true;
            for (const char* language : {"3", "2"}) {
                est30::testing::writeSessionRows(hostDb, {{"*BDE*LANGUAGE", QString(language), 1}});
                module->DBSync(conn.get());
            }
            languageInside = module->language();
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    host.start();
    QTest::mouseClick(window->findChild<QAbstractButton*>("btnCamara"), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(called);
    EXPECT_EQ(languageInside, 1) << "the syncs did not wait";
    // One reading after the run takes both calls' rows (the first of them
    // gives the language, as for any list that names it twice).
    EXPECT_EQ(module->parameters(), QStringLiteral("LANGUAGE=3\r\nLANGUAGE=2"));
    EXPECT_EQ(module->language(), 3);
    EXPECT_EQ(est30::testing::countSessionRows(hostDb, "*BDE*%"), 0);
    window->close();
    module.reset();
}

const HostCall kCalls[] = {
    {"LibExitAtTheFirstChance", false, Call::LibExit},
    {"LibExitInsideThePreview", true, Call::LibExit},
    {"DBSyncAtTheFirstChance", false, Call::DBSync},
    {"DBSyncInsideThePreview", true, Call::DBSync},
    {"CloseAtTheFirstChance", false, Call::Close},
    {"CloseInsideThePreviewWithHistory", true, Call::Close, true},
    {"ReconnectAtTheFirstChance", false, Call::Reconnect},
    {"ReconnectInsideThePreviewWithHistory", true, Call::Reconnect, true},
    {"ReconnectAndOpenAtTheFirstChance", false, Call::Reconnect, false, true},
    {"ReconnectAndOpenInsideThePreview", true, Call::Reconnect, false, true},
    {"OpenReportAtTheFirstChance", false, Call::OpenReport},
    {"OpenReportInsideThePreview", true, Call::OpenReport},
};

INSTANTIATE_TEST_SUITE_P(When, HostCallDuringARun, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<HostCall>& i) { return std::string(i.param.name); });

}  // namespace
