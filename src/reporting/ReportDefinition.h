#pragma once
// A banded report as data: page, bands, groups, the pipeline it reads and
// its before-print handler. Sub-reports are definitions of their own, hung
// on a SubReport item of a band; they use their title, detail and summary.
#include "Pipeline.h"
#include "ReportBand.h"

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <memory>
#include <vector>

namespace est30::reporting {

struct PageSetup {
    double widthMm = 210.0;
    double heightMm = 297.0;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;

    double printableWidth() const { return widthMm - marginLeft - marginRight; }
    static PageSetup a4Landscape();
    static PageSetup a4Portrait();
};

class ReportDefinition {
public:
    ReportDefinition();
    ReportDefinition(const ReportDefinition&) = delete;
    ReportDefinition& operator=(const ReportDefinition&) = delete;

    QString name;
    PageSetup page;
    Band title{BandKind::Title};
    Band pageHeader{BandKind::PageHeader};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};
    Band pageFooter{BandKind::PageFooter};

    std::shared_ptr<Pipeline> pipeline;
    // Runs each time the report is produced, before the first page.
    std::function<void()> beforePrint;

    QLocale locale;
    // A sub-report whose rows run on to another page prints its title again
    // at the top of that page, so that the rows there read under their
    // headings and not under the page header's.
    bool repeatTitle = false;
    // Engine settings the devices use.
    bool outline = true;                          // a node per group
    QString printJobName = QStringLiteral("Report");
    QString defaultFileName = QStringLiteral("Report.pdf");

    Group& addGroup(const QString& breakField);
    int groupCount() const { return static_cast<int>(groups_.size()); }
    Group& group(int i) { return *groups_.at(static_cast<size_t>(i)); }
    const Group& group(int i) const { return *groups_.at(static_cast<size_t>(i)); }

    // Every band, outermost first: title, page header, group headers,
    // detail, group footers (innermost first), summary, page footer.
    std::vector<Band*> bands();
    // The item of that name in any band of this report (not its sub-reports).
    ReportItem* findItem(const QString& name);
    ReportItem& item(const QString& name);  // throws std::out_of_range

    // A field of the pipeline's current row: what handlers read.
    db::Value value(const QString& field) const;

    // Set by the engine for each run.
    QDateTime printDateTime;
    int pageNumber = 0;
    // Counts the runs started: a run that is not the latest has lost the
    // pipeline's row, the totals and the page number to a later one.
    quint64 runSerial = 0;

private:
    std::vector<std::unique_ptr<Group>> groups_;
};

}  // namespace est30::reporting
