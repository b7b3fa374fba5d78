/*
 * Builds small reports for tests and runs them. rows wraps in-memory values in a pipeline, and
 * simpleReport sets up an A4 report with a header, a page-number footer and one detail field,
 * which a test then extends with items of its own. produce runs the report to its end and collects
 * the pages, and allTexts and textsOf flatten those pages into their texts.
 */
#include "ReportFixtures.h"

#include "reporting/ReportRun.h"

namespace est30::reporting::testing {

db::Value txt(const QString& s) { return db::Value::text(s); }
db::Value num(double v) { return db::Value::real(v); }

std::shared_ptr<MemoryPipeline> rows(const QStringList& fields, const std::vector<std::vector<db::Value>>& data) {
    return std::make_shared<MemoryPipeline>(fields, data);
}

std::shared_ptr<ReportDefinition> simpleReport(std::shared_ptr<Pipeline> p, const QString& detailField) {
    auto r = std::make_shared<ReportDefinition>();
    r->page = PageSetup::a4Portrait();
    r->pipeline = std::move(p);
    r->locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    r->pageHeader.height = 10;
    r->pageHeader.label("HEADER", 0, 0, 50, 5);
    r->pageFooter.height = 5;
    r->pageFooter.label("Pag.", 150, 0, 10, 4);
    ReportItem& pg = r->pageFooter.add(ItemKind::SystemValue, "page", 160, 0, 10, 4);
    pg.system = SystemValueKind::PageNumber;
    r->detail.height = 5;
    r->detail.field(detailField, 0, 0, 80, 5);
    return r;
}

std::vector<PagePtr> produce(ReportDefinition& report) {
    std::vector<PagePtr> pages;
    // The callback keeps each page the run hands over; it holds pages by reference, so runToEnd
    // has to finish before pages is returned.
    ReportRun run(report, [&](PagePtr p) { pages.push_back(std::move(p)); });
    run.runToEnd();
    return pages;
}

std::vector<PlacedText> allTexts(const std::vector<PagePtr>& pages) {
    std::vector<PlacedText> out;
    for (const PagePtr& p : pages) {
        // Within a page, texts of the shared groups come before the page's own content.
        for (const auto& g : p->shared)
            for (const TextRun& t : g->texts)
                out.push_back({t.text, p->number, t.x, t.baseline});
        for (const TextRun& t : p->content.texts)
            out.push_back({t.text, p->number, t.x, t.baseline});
    }
    return out;
}

QStringList textsOf(const std::vector<PagePtr>& pages) {
    QStringList out;
    for (const auto& t : allTexts(pages))
        out << t.text;
    return out;
}

}  // namespace est30::reporting::testing
