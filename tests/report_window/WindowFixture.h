/*
 * Sets up each report window test. The constructor loads the plant, installs its own exception
 * hook and previewer, builds the window over the plant database, gives the window a scripted
 * look-up and shows it; the destructor undoes this in reverse order. Tests steer the look-up
 * through answers and lookupFails, then check lookups, failures and previewer->reports. Controls
 * are found by object name, and typeAndLeave drives them with real clicks and keys, so the window
 * must already be shown and active.
 */
#pragma once
// The report window over the small plant, shown and active, with every
// modal thing it would open replaced: messages are scripted, the look-up
// answers from a queue and records its statements, the preview records the
// report it was given, failures that reach the exception hook are kept.
#include "QtTestApp.h"
#include "TestDatabase.h"
#include "controls/TNumEdit.h"
#include "forms/ExceptionHook.h"
#include "forms/ReportPreviewer.h"
#include "forms/ScriptedMessages.h"
#include "forms/preview/ReportObject.h"
#include "report/window/TF_RProducaoBloqueada.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace est30::report_window_test {

using est30::report::TF_RProducaoBloqueada;

// Stands in for the preview: Execute shows nothing and keeps the report definition that
// ReportObject::of finds for the given object, so a test can check what would have been previewed.
class RecordingPreviewer : public forms::ReportPreviewer {
public:
    void Execute(QObject* Report) override
    {
        reports.push_back(&forms::ReportObject::of(Report));
    }
    std::vector<reporting::ReportDefinition*> reports;
};

class WindowFixture : public ::testing::Test, public testing::WithQtApp {
protected:
    WindowFixture()
    {
        plant.loadPlantFixture();
        // The hook in place before is kept so the destructor can put it back; each failure that
        // reaches this one is stored as text.
        previousHook = forms::setExceptionHook(
            [this](std::exception_ptr e) { failures << forms::exceptionText(e); });
        previousPreviewer = forms::ReportPreviewer::install(previewer);
        window = std::make_unique<TF_RProducaoBloqueada>(&plant.database());
        // Every call is recorded before anything else, so a failing or unanswered look-up still
        // shows up in lookups. When lookupFails is set it throws; an empty queue answers with a
        // default db::Value; otherwise answers are used in order, one per call.
        window->setPesquisa([this](const QString& sql, int result, int field, int op, lookup::pgStyle style,
                                   const QString& order) {
            lookups.push_back(Lookup{sql, result, field, op, style, order});
            if (lookupFails)
                throw std::runtime_error("ORA-00942: table or view does not exist");
            if (answers.empty())
                return db::Value();
            const db::Value v = answers.front();
            answers.pop_front();
            return v;
        });
        testing::showActive(window.get());
    }
    ~WindowFixture() override
    {
        // The window is destroyed first, while this fixture's previewer and hook are still
        // installed, so anything it does on closing reaches them and not the ones being restored.
        window.reset();
        forms::ReportPreviewer::install(previousPreviewer);
        forms::setExceptionHook(previousHook);
    }

    // Types into a box as a user would, then leaves it with Tab.
    void typeAndLeave(QWidget* box, const QString& text)
    {
        focus(box);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    void focus(QWidget* box)
    {
        // Clicks 4 pixels in from the left edge at half height. ASSERT_EQ in a void function only
        // returns from focus, so the caller goes on typing into whatever has focus.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
    }
    template <typename T>
    T* child(const QString& name)
    {
        // A missing control is recorded as a test failure but null is still returned, so callers
        // must not dereference the result unchecked.
        T* w = window->findChild<T*>(name);
        if (!w)
            ADD_FAILURE() << "no control " << name.toStdString();
        return w;
    }
    // The stem is appended to the prefix: edt("Lote") looks up the control named "edtLote", and
    // txt does the same with "txt".
    controls::TNumEdit* edt(const QString& stem) { return child<controls::TNumEdit>("edt" + stem); }
    QLabel* txt(const QString& stem) { return child<QLabel>("txt" + stem); }

    struct Lookup {
        QString sql;
        int resultField;
        int defaultField;
        int defaultOperator;
        lookup::pgStyle style;
        QString orderField;
    };

    testing::TestDatabase plant;
    forms::ScriptedMessages messages;
    forms::ExceptionHook previousHook;
    std::shared_ptr<RecordingPreviewer> previewer = std::make_shared<RecordingPreviewer>();
    std::shared_ptr<forms::ReportPreviewer> previousPreviewer;
    std::unique_ptr<TF_RProducaoBloqueada> window;
    std::deque<db::Value> answers;
    bool lookupFails = false;
    std::vector<Lookup> lookups;
    QStringList failures;
};

}  // namespace est30::report_window_test
