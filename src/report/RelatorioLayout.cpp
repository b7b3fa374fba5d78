// ppRelatorio: groups by line, product and traceability code, the detail
// band with its two memos and the history child report, the summary and the
// page footer. The page header is in RelatorioPageHeader.cpp.
#include "RelatorioLayout.h"

namespace est30::report {

using namespace est30::reporting;

namespace {

// Display formats with a positive section and a negative section; the grouping and decimal
// separators printed follow the report's locale.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kWeight = QStringLiteral("#,0.000;-#,0.000");
const QString kDate = QStringLiteral("dd/mm/yyyy");

// Italic is always off in this file's fonts; the sizes are in points.
FontSpec arial(double size, bool bold = false)
{
    return {QStringLiteral("Arial"), size, bold, false};
}

// Count of boxes and sum of weights, restarted when group `reset` starts
// (-1: over the whole report).
void addTotals(Band& band, double top, int reset, const QString& prefix)
{
    // The count ends at 60.1 mm, the right edge of the NUMERO_CAIXA column (37.3 + 22.8), and the
    // sum ends at 74.6 mm, beside the PESO column's 74.7 mm, so each total sits under its column.
    ReportItem& count = band.add(ItemKind::Calc, prefix + QStringLiteral("Caixas"), 42.9, top, 17.2, 3.2);
    count.calc = CalcKind::Count;
    count.field = QStringLiteral("NUMERO_CAIXA");
    count.displayFormat = kCount;
    count.align = Align::Right;
    count.font = arial(7);
    count.resetGroup = reset;
    ReportItem& sum = band.add(ItemKind::Calc, prefix + QStringLiteral("Peso"), 60.3, top, 14.3, 3.2);
    sum.calc = CalcKind::Sum;
    sum.field = QStringLiteral("PESO");
    sum.displayFormat = kWeight;
    sum.align = Align::Right;
    sum.font = arial(7);
    sum.resetGroup = reset;
}

void buildGroups(ReportDefinition& r, double full)
{
    const FontSpec plain = arial(7), bold = arial(7, true);

    // Groups nest in the order they are added, with the line group outermost; the reset indices 0,
    // 1 and 2 passed to addTotals depend on this order.
    Group& linha = r.addGroup(QStringLiteral("ID_LINHA_PRODUCAO"));
    linha.header.height = 5.8;
    // A grey strip 5.0 mm high inside the 5.8 mm header, which leaves a gap before the product
    // header.
    linha.header.shape(0, 0, full, 5.0, qRgb(230, 230, 230));
    linha.header.label(QStringLiteral("Linha Produção:"), 0, 0.9, 21.9, 3.2, plain, Align::Right);
    linha.header.field(QStringLiteral("ID_LINHA_PRODUCAO"), 22.5, 0.9, 10.1, 3.2, bold, Align::Right);
    linha.header.label(QStringLiteral("-"), 33.1, 0.9, 1.5, 3.2, plain);
    linha.header.field(QStringLiteral("DESCRICAO_LINHA_PRODUCAO"), 34.7, 0.9, 124.6, 3.2, bold);
    linha.footer.height = 6.3;
    linha.footer.line(0, 0, full);
    linha.footer.label(QStringLiteral("Total Linha Produção"), 0.3, 1.0, 42.0, 3.2, bold);
    addTotals(linha.footer, 1.0, 0, QStringLiteral("ppTotalLinha"));

    Group& produto = r.addGroup(QStringLiteral("CODIGO_PRODUTO"));
    produto.header.height = 4.2;
    produto.header.label(QStringLiteral("Produto:"), 0, 0.5, 22.0, 3.2, plain, Align::Right);
    produto.header.field(QStringLiteral("CODIGO_PRODUTO"), 22.5, 0.5, 10.1, 3.2, bold, Align::Right);
    produto.header.label(QStringLiteral("-"), 33.1, 0.5, 1.5, 3.2, plain);
    produto.header.field(QStringLiteral("DESCRICAO_PRODUTO"), 34.7, 0.5, 124.6, 3.2, bold);
    produto.footer.height = 5.6;
    produto.footer.line(0, 0, full);
    produto.footer.label(QStringLiteral("Total Produto"), 0.3, 1.0, 42.0, 3.2, bold);
    // Index 1 restarts the product totals at each new product, while the line totals at index 0
    // keep running across products.
    addTotals(produto.footer, 1.0, 1, QStringLiteral("ppTotalProduto"));

    Group& rastro = r.addGroup(QStringLiteral("CODIGO_RASTREABILIDADE"));
    rastro.header.height = 4.5;
    rastro.header.label(QStringLiteral("Rastreabilidade:"), 0, 0.6, 21.9, 3.2, plain, Align::Right);
    // A code is never cut: condensed when it does not fit.
    rastro.header.field(QStringLiteral("CODIGO_RASTREABILIDADE"), 22.5, 0.6, 74.1, 3.2, bold).overflow =
        Overflow::Condense;
    rastro.footer.height = 5.3;
    // A short rule from 37.3 mm, 37.6 mm wide, over the traceability totals only; this footer has
    // no caption.
    rastro.footer.line(37.3, 0, 37.6);
    addTotals(rastro.footer, 1.0, 2, QStringLiteral("ppTotalRastreabilidade"));
}

void buildDetail(ReportDefinition& r, double full, const std::shared_ptr<ReportDefinition>& history)
{
    Band& d = r.detail;
    d.height = 10.3;
    d.dynamicHeight = true;
    struct Col {
        double left, width;
        const char* field;
        Align align;
        const QString* format;
    };
    // Each field is one 3.2 mm Arial 7 line at the band's top; columns without a format pass an
    // empty one.
    const Col cols[] = {
        {0.3, 16.4, "DATA_PRODUCAO", Align::Left, &kDate},
        {17.5, 19.1, "DATA_IMPRESSA", Align::Left, &kDate},
        {37.3, 22.8, "NUMERO_CAIXA", Align::Left, nullptr},
        {60.9, 13.8, "PESO", Align::Right, &kWeight},
        {75.4, 5.3, "SIF", Align::Right, nullptr},
        {81.5, 30.7, "DESCRICAO_CAMARA", Align::Left, nullptr},
        {113.0, 23.5, "DESCRICAO_ENDERECO", Align::Left, nullptr},
        {137.1, 11.4, "ID_PALLET", Align::Right, nullptr},
        {149.5, 10.8, "ID_TABELA_PCP", Align::Right, nullptr},
        {161.1, 15.1, "ID_ORDEM_VENDA", Align::Right, nullptr},
        {177.0, 9.3, "MERCADO_DESTINO", Align::Left, nullptr},
        {187.1, 18.8, "DATA_OPERACAO", Align::Left, &kDate},
    };
    for (const Col& c : cols) {
        ReportItem& f = d.field(QString::fromLatin1(c.field), c.left, 0, c.width, 3.2, arial(7), c.align,
                                c.format ? *c.format : QString());
        // Only PESO prints blank for a zero value; every other column prints what the row holds.
        f.blankWhenZero = QLatin1String(c.field) == QLatin1String("PESO");
        // Numbers and dates are condensed rather than cut by the engine; the
        // market's abbreviation is a code too, however the server types it.
        if (QLatin1String(c.field) == QLatin1String("MERCADO_DESTINO"))
            f.overflow = Overflow::Condense;
    }
    // Starts one line high; ppDetailBand1BeforePrint resets its height for each lot from
    // DESCRICAO_SETOR at 15 characters a line.
    ReportItem& setor = d.add(ItemKind::Memo, QStringLiteral("ppMemoSetor"), 206.4, 0, 32.5, kMemoLineMm);
    setor.field = QStringLiteral("DESCRICAO_SETOR");
    setor.font = arial(7);
    setor.wrap = WrapMode::AnyCharacter;
    // Sized the same way at 20 characters a line; of the two memos, only this one also stretches.
    ReportItem& motivo = d.add(ItemKind::Memo, QStringLiteral("ppMemoMotivo"), 239.7, 0, 44.2, kMemoLineMm);
    motivo.field = QStringLiteral("DESCRICAO_MOTIVO_BLOQUEIO");
    motivo.font = arial(7);
    motivo.wrap = WrapMode::AnyCharacter;
    motivo.stretch = true;
    // After the memos: the engine places it below the one named in shiftBelow.
    ReportItem& sub = d.add(ItemKind::SubReport, QStringLiteral("ppSubReport1"), 0, 4.0, full, 5.0);
    sub.subReport = history;
    sub.visible = false;
}

// The child report takes the parent's locale at build time; ProducaoBloqueadaReport::setLocale
// later sets both.
std::shared_ptr<ReportDefinition> buildHistory(const QLocale& locale)
{
    auto c = std::make_shared<ReportDefinition>();
    c->name = QStringLiteral("ppSubReport1");
    c->locale = locale;
    // A lot's history that runs on to the next page goes on under its own
    // headings there, not under the lots' column headings.
    c->repeatTitle = true;
    const FontSpec f = arial(6);
    c->title.height = 6.1;
    // Two rules, at 1.6 mm and 6.1 mm, run from 6.1 mm across 243.7 mm and end at 249.8 mm, just
    // past the Motivo heading's right edge at 249.5 mm.
    c->title.line(6.1, 1.6, 243.7);
    c->title.line(6.1, 6.1, 243.7);
    // Each heading as wide as its column, up to the next one.
    const struct {
        double left, width;
        const char* text;
    } heads[] = {{6.1, 20.4, "Data Operação"},
                 {27.3, 17.2, "Operação"},
                 {45.5, 19.3, "Usuário"},
                 {65.9, 70.9, "Setor Responsável"},
                 {140.0, 109.5, "Motivo"}};
    for (const auto& h : heads)
        c->title.label(QString::fromUtf8(h.text), h.left, 2.4, h.width, 2.9, f);

    Band& d = c->detail;
    d.height = 3.2;
    d.dynamicHeight = true;
    // The history fields share their left edge and width with the headings above, so each value
    // sits under its heading.
    d.field(QStringLiteral("DATA_OPERACAO"), 6.1, 0, 20.4, 3.2, f);
    d.field(QStringLiteral("OPERACAO"), 27.3, 0, 17.2, 3.2, f);
    // A user name is a code: never cut into another name; condensed a
    // little, a longer one (30 characters may be) goes on to a second line.
    d.field(QStringLiteral("USUARIO"), 45.5, 0, 19.3, 3.2, f).overflow = Overflow::Wrap;
    // Starts one line high; ppDetailBand2BeforePrint sizes it for each history row at 40
    // characters a line.
    ReportItem& setor = d.add(ItemKind::Memo, QStringLiteral("ppMemoDetalheSetor"), 65.9, 0, 70.9, kMemoLineMm);
    setor.field = QStringLiteral("DESCRICAO_SETOR_INDUSTRIA");
    setor.font = f;
    ReportItem& motivo = d.add(ItemKind::Memo, QStringLiteral("ppMemoDetalheMotivo"), 140.0, 0, 109.5, 2.9);
    motivo.field = QStringLiteral("DESCRICAO_MOTIVO_BLOQUEIO");
    motivo.font = f;

    // The 3.7 mm summary leaves a gap after each lot's history.
    c->summary.height = 3.7;
    return c;
}

void buildSummary(ReportDefinition& r, double full)
{
    Band& s = r.summary;
    s.height = 15.9;
    s.line(0, 0, full);
    s.label(QStringLiteral("Total"), 0.3, 1.0, 42.0, 3.2, arial(7, true));
    // Reset -1 gives one count and one sum over every row of the report.
    addTotals(s, 1.0, -1, QStringLiteral("ppTotal"));
    s.line(0, 5.6, full);
}

void buildPageFooter(ReportDefinition& r, double full)
{
    const FontSpec f = arial(9);
    Band& p = r.pageFooter;
    p.height = 5.0;
    p.line(0, 0, full);
    p.label(QStringLiteral("TELVORA Software"), 0, 0.6, 60.0, 3.9, f);
    // Empty here; ppRelatorioBeforePrint fills it, through the name ppTxtUsuario, with the user
    // returned by ServerLookups.
    p.label(QString(), 112.2, 0.6, 60.1, 3.9, f, Align::Center).name = QStringLiteral("ppTxtUsuario");
    p.label(QStringLiteral("Emissão:"), 217.0, 0.6, 15.0, 3.9, f);
    ReportItem& date = p.add(ItemKind::SystemValue, QStringLiteral("ppDataEmissao"), 232.3, 0.6, 20.0, 3.9);
    date.system = SystemValueKind::PrintDate;
    date.displayFormat = kDate;
    date.font = f;
    p.label(QStringLiteral("Pag.:"), 263.3, 0.6, 10.0, 3.9, f);
    // The page number's box runs from 273.4 mm to the printable edge and is right-aligned, so it
    // ends where the page's full-width rules end.
    ReportItem& page = p.add(ItemKind::SystemValue, QStringLiteral("ppPagina"), 273.4, 0.6, full - 273.4, 3.9);
    page.system = SystemValueKind::PageNumber;
    page.font = f;
    page.align = Align::Right;
}

}  // namespace

RelatorioLayout buildRelatorioLayout()
{
    RelatorioLayout out;
    out.ppRelatorio = std::make_shared<ReportDefinition>();
    ReportDefinition& r = *out.ppRelatorio;
    r.name = QStringLiteral("ppRelatorio");
    r.page = PageSetup::a4Landscape();
    r.printJobName = QStringLiteral("Report");
    r.defaultFileName = QStringLiteral("Report.pdf");
    r.outline = true;
    // The process's default locale, until ProducaoBloqueadaReport::setLocale replaces it.
    r.locale = QLocale();
    // Every full-width rule and band below is built against this width.
    const double full = r.page.printableWidth();

    buildRelatorioPageHeader(r.pageHeader, full);
    buildGroups(r, full);
    // Built before the detail band because buildDetail hangs it on the ppSubReport1 item, and
    // after the locale is set because it copies that locale.
    out.ppSubReport1 = buildHistory(r.locale);
    buildDetail(r, full, out.ppSubReport1);
    buildSummary(r, full);
    buildPageFooter(r, full);
    return out;
}

}  // namespace est30::report
