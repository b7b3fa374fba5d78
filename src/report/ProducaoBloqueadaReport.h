#pragma once
// The printed EST30 report of one window (or one est30 run): ppRelatorio
// over the open Q_Relatorio, the history child report over its own
// Q_HistoricoBloqueio, and the three handlers bound to them. Kept for the
// window's life so the logo is fetched once, at the first report.
#include "RelatorioHandlers.h"
#include "RelatorioLayout.h"
#include "ReportHeaderSnapshot.h"

#include <functional>
#include <memory>

namespace est30::db {
class Database;
class Query;
}

namespace est30::report {

class ProducaoBloqueadaReport {
public:
    // qRelatorio: the report statement (opened by the run; not owned).
    // database: where the history query runs ("Data_Base").
    ProducaoBloqueadaReport(db::Query& qRelatorio, db::Database* database,
                            ServerLookups server = ServerLookups::fromServer());
    ~ProducaoBloqueadaReport();
    ProducaoBloqueadaReport(const ProducaoBloqueadaReport&) = delete;
    ProducaoBloqueadaReport& operator=(const ProducaoBloqueadaReport&) = delete;

    // The criteria the next production of the report echoes.
    void setHeader(const ReportHeaderSnapshot& header) { header_ = header; }
    const ReportHeaderSnapshot& header() const { return header_; }
    // The separators of the printed numbers (weights, counts), in the lot
    // rows and the history alike; the process locale until set.
    void setLocale(const QLocale& locale);

    reporting::ReportDefinition& ppRelatorio() { return *layout_.ppRelatorio; }
    reporting::ReportDefinition& ppSubReport1() { return *layout_.ppSubReport1; }
    db::Query& qHistoricoBloqueio() { return *historico_; }

    // Writes the report to a PDF file; progress gets each page number as the
    // page is written. Returns the number of pages.
    int exportPdf(const QString& path, const std::function<void(int page)>& progress = {});

private:
    void feedHistory();

    RelatorioLayout layout_;
    db::Query& qRelatorio_;
    std::unique_ptr<db::Query> historico_;
    bool historyFed_ = false;
    ReportHeaderSnapshot header_;
    ServerLookups server_;
};

}  // namespace est30::report
