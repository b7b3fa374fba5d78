/*
 * Assembles the report definition for the inconsistency list: page setup, a query pipeline over
 * the caller's query, a page header, a detail band and a footer. The header holds the title, the
 * company and period labels, and the column headings; the footer holds the print date and page
 * number. The detail band has one field per column. The two empty header labels are named so that
 * the beforePrint hook can find them and fill them from headerTexts each time the report is
 * produced.
 */
#include "errors/InconsistenciaReport.h"

#include "reporting/QueryPipeline.h"

namespace est30::errors {

using namespace est30::reporting;

namespace {

// Every item uses Arial; only the size, bold and italic settings vary.
FontSpec arial(double pt, bool bold = false, bool italic = false)
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.sizePt = pt;
    f.bold = bold;
    f.italic = italic;
    return f;
}

void buildHeader(Band& h)
{
    h.height = 38.1;
    const double titleWidth = 120.0;
    // The title is right-aligned and ends at 196.9, so the 120-wide title starts at 76.9.
    h.label(QStringLiteral("Relação Inconsistências Contabilização"), 196.9 - titleWidth, 4.0, titleWidth, 6.4,
            arial(14, true), Align::Right);
    h.line(0.3, 18.3, 202.4 - 0.3, 0.75);
    h.label(QStringLiteral("Empresa:"), 0.8, 20.6, 14.0, 4.0, arial(9, false, true));
    // Left empty here and found later by its name; the caption is filled in before each print.
    h.label(QString(), 15.6, 20.6, 113.2, 4.0, arial(9, false, true)).name = QStringLiteral("pplbEmpresa");
    h.label(QStringLiteral("Período:"), 2.1, 25.4, 13.0, 4.0, arial(9, false, true));
    h.label(QString(), 15.6, 25.4, 67.7, 4.0, arial(9, false, true)).name = QStringLiteral("pplbPeriodo");
    h.line(0.3, 32.8, 202.4 - 0.3, 0.75);
    const struct {
        const char* text;
        double left;
    } headings[] = {{"Empresa", 0.8}, {"Data", 13.2}, {"Chave", 40.2}, {"Espécie", 49.5}, {"Documento", 86.5}, {"Descrição", 108.0}};
    for (const auto& c : headings)
        h.label(QString::fromUtf8(c.text), c.left, 33.3, 30.0, 3.7, arial(8));
    h.line(0.3, 37.3, 202.4 - 0.3, 0.75);
}

void buildDetail(Band& d)
{
    d.height = 3.7;
    // Because the memo stretches, a long description makes its line taller than 3.7 instead of
    // being cut off.
    d.dynamicHeight = true;
    d.field(QStringLiteral("CODIGO_EMPRESA"), 0.5, 0, 11.1, 3.7, arial(8), Align::Right);
    d.field(QStringLiteral("DATA"), 13.2, 0, 17.0, 3.7, arial(8), Align::Left, QStringLiteral("dd/mm/yyyy"));
    d.field(QStringLiteral("CHAVE"), 31.0, 0, 17.5, 3.7, arial(8), Align::Right);
    d.field(QStringLiteral("ESPECIE"), 49.2, 0, 36.5, 3.7, arial(8));
    d.field(QStringLiteral("DOCUMENTO"), 86.5, 0, 21.0, 3.7, arial(8));
    ReportItem& descricao = d.add(ItemKind::Memo, QStringLiteral("ppDescricao"), 108.0, 0, 85.5, 3.7);
    // Prints the full DESCRICAO_ERRO column, not the 250-character DESCRICAO that the grid shows.
    descricao.field = QStringLiteral("DESCRICAO_ERRO");
    descricao.font = arial(8);
    descricao.wrap = WrapMode::Words;
    descricao.stretch = true;
}

void buildFooter(Band& f)
{
    f.height = 5.0;
    f.line(0, 0, 202.4, 0.75);
    f.label(QStringLiteral("Krelo - Sistemas Corporativos - RB"), 0, 0.6, 70.0, 4.0, arial(9));
    f.label(QStringLiteral("Emissão:"), 138.4, 0.6, 15.0, 4.0, arial(9));
    ReportItem& date = f.add(ItemKind::SystemValue, QStringLiteral("ppEmissao"), 153.7, 0.6, 22.0, 4.0);
    date.system = SystemValueKind::PrintDate;
    date.font = arial(9);
    f.label(QStringLiteral("Pag.:"), 178.9, 0.6, 10.0, 4.0, arial(9));
    ReportItem& page = f.add(ItemKind::SystemValue, QStringLiteral("ppPagina"), 185.0, 0.6, 10.0, 4.0);
    page.system = SystemValueKind::PageNumber;
    page.font = arial(9);
    page.align = Align::Right;
}

}  // namespace

std::unique_ptr<ReportDefinition> buildInconsistenciaReport(db::Query& query,
                                                           std::function<std::pair<QString, QString>()> headerTexts)
{
    auto r = std::make_unique<ReportDefinition>();
    r->name = QStringLiteral("Relatorio");
    r->page = PageSetup::a4Portrait();
    r->page.marginTop = r->page.marginLeft = r->page.marginRight = 6.35;
    r->page.marginBottom = 19.05;
    r->printJobName = QStringLiteral("Relatorio");
    r->defaultFileName = QStringLiteral("Inconsistencias.pdf");
    r->pipeline = std::make_shared<QueryPipeline>(query);
    buildHeader(r->pageHeader);
    buildDetail(r->detail);
    buildFooter(r->pageFooter);
    // The hook is stored inside the definition it points to, so self refers to its owner for as
    // long as the hook can run. Moving the unique_ptr to the caller does not move the object
    // itself.
    ReportDefinition* self = r.get();
    r->beforePrint = [self, headerTexts = std::move(headerTexts)] {
        const auto [empresa, periodo] = headerTexts();
        self->item(QStringLiteral("pplbEmpresa")).caption = empresa;
        self->item(QStringLiteral("pplbPeriodo")).caption = periodo;
    };
    return r;
}

}  // namespace est30::errors
