#pragma once
// A report of the blocked-lots shape used by the tests and the benchmark:
// A4 landscape, a page header with logo, criteria and 14 column headings,
// three nested groups with counts and weight totals, a detail band with two
// memos and a history sub-report, a summary and a page footer.
#include "reporting/Pipeline.h"
#include "reporting/ReportDefinition.h"

#include <QStringList>
#include <memory>

namespace est30::reporting::testing {

// Lots computed from their row number, so a million rows cost no memory.
// Lines change every linesEvery rows, products every productsEvery, codes
// every codesEvery; weights are (row % 1000) + 0.5 kg.
class GeneratedLots : public Pipeline {
public:
    explicit GeneratedLots(long long rows, int linesEvery = 2000, int productsEvery = 200, int codesEvery = 50);
    static QStringList fields();

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return pos_ >= rows_; }
    int fieldCount() const override;
    int fieldIndex(const QString& name) const override;
    db::Value value(int index) const override;
    long long position() const { return pos_; }

private:
    long long rows_, pos_ = 0;
    int linesEvery_, productsEvery_, codesEvery_;
    QStringList rooms_, places_;
};

// History rows of one lot: three rows for every lot whose id is a multiple
// of every (0: none).
class GeneratedHistory : public Pipeline {
public:
    explicit GeneratedHistory(int every = 10) : every_(every) {}
    void setLot(long long lot) { lot_ = lot; }

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return pos_ >= count(); }
    int fieldCount() const override { return 5; }
    int fieldIndex(const QString& name) const override;
    db::Value value(int index) const override;

private:
    int count() const { return every_ > 0 && lot_ % every_ == 0 ? 3 : 0; }
    int every_;
    long long lot_ = 0;
    int pos_ = 0;
};

struct LotReport {
    std::shared_ptr<ReportDefinition> report;
    std::shared_ptr<ReportDefinition> history;
};

// Builds the report over `lots`; when history is given the detail band's
// handler feeds it the current lot and shows the sub-report only when the
// lot has history rows.
LotReport makeLotReport(std::shared_ptr<Pipeline> lots, std::shared_ptr<GeneratedHistory> history = nullptr);

}  // namespace est30::reporting::testing
