#include "ProducaoBloqueadaReport.h"

#include "ReportStatements.h"
#include "db/Query.h"
#include "reporting/PdfDevice.h"
#include "reporting/QueryPipeline.h"

namespace est30::report {

ProducaoBloqueadaReport::ProducaoBloqueadaReport(db::Query& qRelatorio, db::Database* database, ServerLookups server)
    : layout_(buildRelatorioLayout()), qRelatorio_(qRelatorio), historico_(std::make_unique<db::Query>(database)),
      server_(std::move(server))
{
    historico_->setSQL(historyQueryLines());
    historico_->setUnidirectional(true);

    reporting::ReportDefinition& r = *layout_.ppRelatorio;
    reporting::ReportDefinition& child = *layout_.ppSubReport1;
    r.pipeline = std::make_shared<reporting::QueryPipeline>(qRelatorio);
    child.pipeline = std::make_shared<reporting::QueryPipeline>(*historico_);

    r.beforePrint = [this] {
        historyFed_ = false;
        ppRelatorioBeforePrint(*layout_.ppRelatorio, header_, server_);
    };
    r.detail.beforePrint = [this] {
        if (header_.exibirHistorico && !historyFed_) {
            historyFed_ = true;
            feedHistory();
        }
        ppDetailBand1BeforePrint(*layout_.ppRelatorio, header_.exibirHistorico ? historico_.get() : nullptr);
    };
    child.detail.beforePrint = [this] { ppDetailBand2BeforePrint(*layout_.ppSubReport1); };
}

ProducaoBloqueadaReport::~ProducaoBloqueadaReport() = default;

void ProducaoBloqueadaReport::feedHistory()
{
    // At the first lot of a run: a statement read ahead (est30 report) gets
    // each lot's history read ahead too, on a session of its own, keyed as
    // ppDetailBand1BeforePrint binds it. Otherwise (the window's preview, a
    // driver with one session) each history runs here, as before.
    qRelatorio_.feedDetail(*historico_, QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("ID_LOTE_ENTRADA"),
                           [](const db::Value& v) { return db::Value::real(v.asDouble()); });
}

void ProducaoBloqueadaReport::setLocale(const QLocale& locale)
{
    layout_.ppRelatorio->locale = locale;
    layout_.ppSubReport1->locale = locale;
}

int ProducaoBloqueadaReport::exportPdf(const QString& path, const std::function<void(int page)>& progress)
{
    return reporting::exportPdf(*layout_.ppRelatorio, path, progress);
}

}  // namespace est30::report
