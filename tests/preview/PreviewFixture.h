#pragma once
// A preview window over a report of the blocked-lots shape that counts its
// runs, and helpers to drive it.
#include "LotReport.h"
#include "QtTestApp.h"
#include "controls/TNumEdit.h"
#include "forms/preview/TF_Preview.h"
#include "reporting/ReportViewer.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace est30::testing {

// A lot report of several pages whose before-print handler counts its runs.
struct CountedReport {
    explicit CountedReport(long long rows = 400)
        : lots(reporting::testing::makeLotReport(std::make_shared<reporting::testing::GeneratedLots>(rows, 200, 40, 10),
                                                 std::make_shared<reporting::testing::GeneratedHistory>(10)))
    {
        auto inner = lots.report->beforePrint;
        lots.report->beforePrint = [this, inner] {
            ++runs;
            if (inner)
                inner();
        };
    }
    reporting::ReportDefinition& definition() { return *lots.report; }

    reporting::testing::LotReport lots;
    int runs = 0;
};

// The preview over a report of `Rows` lots (400 lots: a few dozen pages).
template <long long Rows>
class PreviewOf : public WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        window.attach(report.definition());
        showActive(&window);
    }

    reporting::ReportViewer& viewer() { return *window.ppViewer1; }
    int page() { return viewer().absolutePageNo(); }
    QScrollBar& vbar() { return *viewer().verticalScrollBar(); }
    QScrollBar& hbar() { return *viewer().horizontalScrollBar(); }
    int box() { return static_cast<int>(window.NumEdit1->Value()); }
    QWidget* focused() { return QApplication::focusWidget(); }

    CountedReport report{Rows};
    forms::TF_Preview window;
};

using PreviewFixture = PreviewOf<400>;

}  // namespace est30::testing
