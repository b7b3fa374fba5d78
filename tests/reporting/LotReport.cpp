/*
 * Builds a synthetic blocked-lots report for tests and benchmarks. GeneratedLots and
 * GeneratedHistory compute every field from the current row position, so no data is stored.
 * makeLotReport lays out the bands, three nested groups and totals over the lots pipeline. When a
 * history pipeline is given, the detail band's beforePrint handler points it at each row's lot and
 * shows the sub-report only if that lot has history rows.
 */
#include "LotReport.h"

#include "reporting/Units.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace est30::reporting::testing {
namespace {

// The order of this list fixes the column indices that GeneratedLots::value switches on, so adding
// or moving a name shifts every case after it.
const QStringList kFields = {
    "ID_LINHA_PRODUCAO", "DESCRICAO_LINHA", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "CODIGO_RASTREABILIDADE",
    "DATA_PRODUCAO", "DATA_IMPRESSA", "NUMERO_CAIXA", "PESO", "SIF", "DESCRICAO_CAMARA", "DESCRICAO_ENDERECO",
    "ID_PALLET", "ID_TABELA_PCP", "ID_ORDEM_VENDA", "MERCADO_DESTINO", "DATA_OPERACAO", "DESCRICAO_SETOR",
    "DESCRICAO_MOTIVO_BLOQUEIO", "ID_LOTE_ENTRADA"};

// Index order matches the cases of GeneratedHistory::value.
const QStringList kHistoryFields = {"DATA_OPERACAO", "OPERACAO", "USUARIO", "DESCRICAO_SETOR_INDUSTRIA",
                                    "DESCRICAO_MOTIVO_BLOQUEIO"};

// Every item in the report uses the Arial family; only size, weight and slant vary.
FontSpec font(double size, bool bold = false, bool italic = false) { return {QStringLiteral("Arial"), size, bold, italic}; }

// Draws the logo in memory as a red 120x60 image with a white rectangle, so no image file is
// needed.
QImage logo() {
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QPainter p(&img);
    p.fillRect(20, 15, 80, 30, Qt::white);
    return img;
}

// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// It is used to turn text lengths into whole memo lines.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

GeneratedLots::GeneratedLots(long long rows, int linesEvery, int productsEvery, int codesEvery)
    : rows_(rows), linesEvery_(linesEvery), productsEvery_(productsEvery), codesEvery_(codesEvery) {
    // Texts that repeat are made once, as stored rows would share them.
    for (int i = 0; i < 12; ++i)
        rooms_ << QStringLiteral("Câmara Fria %1").arg(i);
    // Both 30 and 7 divide 210, and 210 is the smallest such count, so these 210 pairs of (i % 30,
    // i % 7) are all distinct.
    for (int i = 0; i < 210; ++i)
        places_ << QStringLiteral("Rua %1 Posição %2").arg(i % 30).arg(i % 7);
}

QStringList GeneratedLots::fields() { return kFields; }

int GeneratedLots::fieldCount() const { return static_cast<int>(kFields.size()); }

// The name is upper-cased before the lookup, so matching is case-insensitive; an unknown name
// gives -1.
int GeneratedLots::fieldIndex(const QString& name) const {
    return static_cast<int>(kFields.indexOf(name.toUpper()));
}

db::Value GeneratedLots::value(int index) const {
    const long long r = pos_;
    // Dates cycle every 90 rows. Packaging falls one day after production and the operation two
    // days after.
    const double day = 2460400.5 + double(r % 90);
    switch (index) {
    case 0: return db::Value::integer(1 + r / linesEvery_);
    case 1: return db::Value::text(QStringLiteral("Linha de Desossa %1").arg(1 + r / linesEvery_));
    case 2: return db::Value::integer(1000 + r / productsEvery_);
    case 3: return db::Value::text(QStringLiteral("Picanha Bovina Resfriada %1").arg(r / productsEvery_));
    // The code is zero-padded to seven digits: with codesEvery 50, row 120 gives "RST-0000002".
    case 4: return db::Value::text(QStringLiteral("RST-%1").arg(r / codesEvery_, 7, 10, QLatin1Char('0')));
    case 5: return db::Value::dateTime(day);
    case 6: return db::Value::dateTime(day + 1);
    // Box numbers are unique per row and are the field the group and summary counts use.
    case 7: return db::Value::text(QString::number(900000000LL + r));
    // Row 1234 weighs 234.5, so the weight is never zero.
    case 8: return db::Value::real(double(r % 1000) + 0.5);
    case 9: return db::Value::integer(4507);
    case 10: return db::Value::text(rooms_[r % 12]);
    case 11: return db::Value::text(places_[r % 210]);
    case 12: return db::Value::integer(500000 + r / 40);
    case 13: return db::Value::integer(7000 + r / 500);
    case 14: return db::Value::integer(33000 + r / 300);
    case 15: return db::Value::text(QStringLiteral("EXP"));
    case 16: return db::Value::dateTime(day + 2);
    case 17: return db::Value::text(QStringLiteral("Qualidade"));
    // Every third row carries the long reason, so the motivo memo heights vary between rows.
    case 18: return db::Value::text(r % 3 == 0 ? QStringLiteral("Aguardando laudo microbiológico do SIF regional")
                                               : QStringLiteral("Temperatura"));
    // The lot id is the row number plus one; with GeneratedHistory(10), rows 9, 19, 29 and so on
    // have history.
    case 19: return db::Value::integer(r + 1);
    default: return {};
    }
}

int GeneratedHistory::fieldIndex(const QString& name) const {
    return static_cast<int>(kHistoryFields.indexOf(name.toUpper()));
}

db::Value GeneratedHistory::value(int index) const {
    switch (index) {
    // The date moves one day per history row, offset by a quarter day.
    case 0: return db::Value::dateTime(2460400.5 + pos_ + 0.25);
    // Operations alternate: rows 0 and 2 are "Bloqueio" and row 1 is "Desbloqueio".
    case 1: return db::Value::text(pos_ % 2 ? QStringLiteral("Desbloqueio") : QStringLiteral("Bloqueio"));
    case 2: return db::Value::text(QStringLiteral("KRELO"));
    case 3: return db::Value::text(QStringLiteral("Controle de Qualidade"));
    case 4: return db::Value::text(QStringLiteral("Análise pendente"));
    default: return {};
    }
}

LotReport makeLotReport(std::shared_ptr<Pipeline> lots, std::shared_ptr<GeneratedHistory> history) {
    LotReport out;
    out.report = std::make_shared<ReportDefinition>();
    ReportDefinition& r = *out.report;
    r.name = QStringLiteral("Produção Bloqueada");
    r.page = PageSetup::a4Landscape();
    r.pipeline = std::move(lots);
    r.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    // Full printable width, used by every rule and shape that spans the page.
    const double full = r.page.printableWidth();

    Band& h = r.pageHeader;
    h.height = 61.4;
    ReportItem& img = h.add(ItemKind::Image, "ppImage1", 5.0, 0.5, 31.0, 16.4);
    img.picture = logo();
    ReportItem& title = h.label("Produção Bloqueada", 168.3, 10.8, 115.1, 6.0, font(14, true), Align::Right);
    title.name = "ppTxtTituloRelatorio";
    h.line(0, 17.7, full);
    const QStringList left = {"Empresa:", "Linha Produto:", "Câmara:", "Endereço:", "Pallet:", "Ordem Produção:",
                              "Ordem Venda:", "Mercado Destino:"};
    // Eight criteria rows sit 4 mm apart from 20.1 mm, each an italic caption right-aligned
    // against its value.
    for (int i = 0; i < left.size(); ++i) {
        h.label(left[i], 0, 20.1 + 4 * i, 27.8, 3.5, font(8, false, true), Align::Right);
        h.label(i == 0 ? QStringLiteral("<Todas>") : QStringLiteral("<Todos>"), 28.8, 20.1 + 4 * i, 90.5, 3.5, font(8));
    }
    ReportItem& ckb = h.add(ItemKind::CheckBox, "ppCkbDataBloqueio", 135.7, 36.1, 4.8, 4.5);
    ckb.checked = true;
    h.label("Data Bloqueio:", 140.0, 36.1, 24.6, 3.5, font(8, false, true), Align::Right);
    h.label("01/03/2024 à 10/03/2024", 165.9, 36.1, 90.5, 3.5, font(8));
    h.shape(270.1, 50.5, 14.6, 5.0, qRgb(215, 215, 215));
    h.label("EST30", 270.1, 50.8, 14.6, 4.5, font(10, true), Align::Center);
    h.line(0, 55.8, full);
    // One table drives both the header captions and the detail fields, so the headings and the
    // values share left edges and widths.
    struct Col { double left, width; const char* heading; const char* field; Align align; const char* format; };
    const Col cols[] = {
        {0.3, 16.4, "Data Produção", "DATA_PRODUCAO", Align::Left, "dd/mm/yyyy"},
        {17.5, 19.1, "Data Embalagem", "DATA_IMPRESSA", Align::Left, "dd/mm/yyyy"},
        {37.3, 22.8, "Etiqueta", "NUMERO_CAIXA", Align::Left, ""},
        {60.9, 13.8, "Peso", "PESO", Align::Right, "#,0.000;-#,0.000"},
        {75.4, 5.3, "SIF", "SIF", Align::Right, ""},
        {81.5, 30.7, "Câmara", "DESCRICAO_CAMARA", Align::Left, ""},
        {113.0, 23.5, "Endereço", "DESCRICAO_ENDERECO", Align::Left, ""},
        {137.1, 11.4, "Pallet", "ID_PALLET", Align::Right, ""},
        {149.5, 10.8, "O.P.", "ID_TABELA_PCP", Align::Right, ""},
        {161.1, 15.1, "Ordem Venda", "ID_ORDEM_VENDA", Align::Right, ""},
        {177.0, 9.3, "Destino", "MERCADO_DESTINO", Align::Left, ""},
        {187.1, 18.8, "Data Bloqueio", "DATA_OPERACAO", Align::Left, "dd/mm/yyyy"},
    };
    for (const Col& c : cols)
        h.label(c.heading, c.left, 56.9, c.width, 3.2, font(7), c.align);
    // Setor and Motivo are not in the table because their detail items are memos, added separately
    // below.
    h.label("Setor", 206.4, 56.9, 10.8, 3.2, font(7));
    h.label("Motivo", 239.7, 56.9, 15.9, 3.2, font(7));
    h.line(0, 61.4, full);

    // Groups: line, product, traceability code.
    struct GroupSpec { const char* field; const char* caption; const char* desc; const char* footer; double hh, fh; };
    const GroupSpec groups[] = {
        {"ID_LINHA_PRODUCAO", "Linha Produção:", "DESCRICAO_LINHA", "Total Linha Produção", 5.8, 6.3},
        {"CODIGO_PRODUTO", "Produto:", "DESCRICAO_PRODUTO", "Total Produto", 4.2, 5.6},
        {"CODIGO_RASTREABILIDADE", "Rastreabilidade:", nullptr, nullptr, 4.5, 5.3},
    };
    // Groups are added outermost first, so gi is the nesting depth. Each footer's count and sum
    // are tied to that same index through resetGroup.
    for (int gi = 0; gi < 3; ++gi) {
        const GroupSpec& s = groups[gi];
        Group& g = r.addGroup(s.field);
        g.header.height = s.hh;
        // Only the production-line header gets the grey background band.
        if (gi == 0)
            g.header.shape(0, 0, full, 5.0, qRgb(230, 230, 230));
        g.header.label(s.caption, 0, 0.8, 21.9, 3.2, font(7), Align::Right);
        // With a description, the header shows code, a dash and the description. The traceability
        // group has none, so its code gets one wide field instead.
        if (s.desc) {
            g.header.field(s.field, 22.5, 0.8, 10.1, 3.2, font(7, true), Align::Right);
            g.header.label("-", 33.1, 0.8, 1.5, 3.2, font(7));
            g.header.field(s.desc, 34.7, 0.8, 124.6, 3.2, font(7, true));
        } else {
            g.header.field(s.field, 22.5, 0.8, 74.1, 3.2, font(7, true));
        }
        g.footer.height = s.fh;
        if (s.footer) {
            g.footer.line(0, 0, full);
            g.footer.label(s.footer, 0.3, 1.0, 40, 3.2, font(7, true));
        } else {
            // The traceability footer has no caption, only a short rule from 37.3 mm across 37.6
            // mm (to 74.9 mm), over the Etiqueta and Peso columns its totals sit under.
            g.footer.line(37.3, 0, 37.6);
        }
        // The box count sits under the Etiqueta column and the weight sum under the Peso column.
        ReportItem& count = g.footer.add(ItemKind::Calc, {}, 42.9, 1.0, 17.2, 3.2);
        count.calc = CalcKind::Count;
        count.field = "NUMERO_CAIXA";
        count.displayFormat = "#,0;-#,0";
        count.align = Align::Right;
        count.font = font(7, true);
        count.resetGroup = gi;
        ReportItem& sum = g.footer.add(ItemKind::Calc, {}, 60.3, 1.0, 14.3, 3.2);
        sum.calc = CalcKind::Sum;
        sum.field = "PESO";
        sum.displayFormat = "#,0.000;-#,0.000";
        sum.align = Align::Right;
        sum.font = font(7, true);
        sum.resetGroup = gi;
    }

    Band& d = r.detail;
    d.height = 10.3;
    // Dynamic height lets the detail band follow the memo heights that beforePrint sets for each
    // row.
    d.dynamicHeight = true;
    for (const Col& c : cols) {
        ReportItem& f = d.field(c.field, c.left, 0, c.width, 3.2, font(7), c.align, c.format);
        // Only the weight column is blanked on zero.
        if (QLatin1String(c.field) == QLatin1String("PESO"))
            f.blankWhenZero = true;
    }
    ReportItem& setor = d.add(ItemKind::Memo, "ppMemoSetor", 206.4, 0, 32.5, 3.175);
    setor.field = "DESCRICAO_SETOR";
    setor.font = font(7);
    ReportItem& motivo = d.add(ItemKind::Memo, "ppMemoMotivo", 239.7, 0, 44.2, 3.175);
    motivo.field = "DESCRICAO_MOTIVO_BLOQUEIO";
    motivo.font = font(7);
    motivo.stretch = true;

    if (history) {
        out.history = std::make_shared<ReportDefinition>();
        ReportDefinition& c = *out.history;
        c.pipeline = history;
        c.locale = r.locale;
        c.title.height = 6.1;
        // Two rules at y 1.6 and 6.1 enclose the history headings.
        c.title.line(6.1, 1.6, 243.7);
        c.title.line(6.1, 6.1, 243.7);
        const std::pair<double, const char*> heads[] = {
            {6.1, "Data Operação"}, {27.3, "Operação"}, {45.5, "Usuário"}, {65.9, "Setor Responsável"}, {140.0, "Motivo"}};
        for (auto [x, t] : heads)
            c.title.label(t, x, 2.4, 30, 3.0, font(6));
        c.detail.height = 3.2;
        c.detail.dynamicHeight = true;
        c.detail.field("DATA_OPERACAO", 6.1, 0, 20.4, 3.2, font(6));
        c.detail.field("OPERACAO", 27.3, 0, 17.2, 3.2, font(6));
        c.detail.field("USUARIO", 45.5, 0, 19.3, 3.2, font(6));
        ReportItem& ds = c.detail.add(ItemKind::Memo, "ppMemoDetalheSetor", 65.9, 0, 70.9, 3.175);
        ds.field = "DESCRICAO_SETOR_INDUSTRIA";
        ds.font = font(6);
        ReportItem& dm = c.detail.add(ItemKind::Memo, {}, 140.0, 0, 109.5, 2.9);
        dm.field = "DESCRICAO_MOTIVO_BLOQUEIO";
        dm.font = font(6);
        c.summary.height = 3.7;
        // A raw pointer is captured so that the band's own handler does not hold a shared_ptr to
        // the definition that owns it.
        ReportDefinition* child = &c;
        c.detail.beforePrint = [child] {
            // Allows 0.125 inch per 40 characters of sector text: "Controle de Qualidade" has 21
            // characters, giving 0.525, which rounds to 1 line. Text under 20 characters rounds to
            // zero height.
            child->detail.find("ppMemoDetalheSetor")->height =
                inchToMm(0.125 * roundHalfEven(child->value("DESCRICAO_SETOR_INDUSTRIA").asText().size() / 40.0));
        };

        // The sub-report is placed 4 mm into the detail band and stays hidden until the handler
        // finds history for the row.
        ReportItem& sub = d.add(ItemKind::SubReport, "ppSubReport1", 0, 4.0, full, 5.0);
        sub.subReport = out.history;
        sub.visible = false;
    }
    ReportDefinition* rep = out.report.get();
    d.beforePrint = [rep, history, &m = motivo, &s = setor] {
        // Allows one 0.125-inch line per 20 characters. The long reason has 48 characters, so 2.4
        // rounds to 2 lines; "Temperatura" has 11, so 0.55 rounds to 1.
        m.height = inchToMm(0.125 * roundHalfEven(rep->value("DESCRICAO_MOTIVO_BLOQUEIO").asText().size() / 20.0));
        // The sector memo allows 15 characters per line: "Qualidade" has 9, so 0.6 rounds to 1
        // line.
        s.height = inchToMm(0.125 * roundHalfEven(rep->value("DESCRICAO_SETOR").asText().size() / 15.0));
        if (!history)
            return;
        ReportItem& sub = *rep->detail.find("ppSubReport1");
        // The sub-report is shifted below whichever memo is taller; on a tie it goes below the
        // sector memo.
        sub.shiftBelow = s.height >= m.height ? s.name : m.name;
        sub.visible = false;
        // setLot must come before first, because the history row count depends on the lot; eof
        // then shows whether this lot has any rows.
        history->setLot(rep->value("ID_LOTE_ENTRADA").asInt64());
        history->first();
        sub.visible = !history->eof();
    };

    Band& sm = r.summary;
    sm.height = 15.9;
    sm.line(0, 0, full);
    sm.label("Total", 0.3, 1.0, 40, 3.2, font(7, true));
    // Summary totals have no resetGroup, so they cover the whole report.
    ReportItem& tc = sm.add(ItemKind::Calc, "ppTotalCaixas", 42.9, 1.0, 17.2, 3.2);
    tc.calc = CalcKind::Count;
    tc.field = "NUMERO_CAIXA";
    tc.displayFormat = "#,0;-#,0";
    tc.align = Align::Right;
    tc.font = font(7, true);
    ReportItem& tp = sm.add(ItemKind::Calc, "ppTotalPeso", 60.3, 1.0, 14.3, 3.2);
    tp.field = "PESO";
    tp.displayFormat = "#,0.000;-#,0.000";
    tp.align = Align::Right;
    tp.font = font(7, true);
    sm.line(0, 5.6, full);

    Band& f = r.pageFooter;
    f.height = 5.0;
    f.line(0, 0, full);
    f.label("TELVORA Software", 0, 0.8, 60, 3.8, font(9));
    // The returned label is renamed in place so the user caption can be found by name.
    f.label("Usuário: KRELO", 112.2, 0.8, 60.1, 3.8, font(9), Align::Center).name = "ppTxtUsuario";
    f.label("Emissão:", 217.0, 0.8, 15, 3.8, font(9));
    ReportItem& date = f.add(ItemKind::SystemValue, {}, 232.3, 0.8, 20, 3.8);
    date.system = SystemValueKind::PrintDate;
    date.font = font(9);
    f.label("Pag.:", 263.3, 0.8, 10, 3.8, font(9));
    // The page number is right-aligned so it ends at the footer's right edge whatever its digit
    // count.
    ReportItem& pg = f.add(ItemKind::SystemValue, "ppPagina", 270.0, 0.8, 9.4, 3.8);
    pg.system = SystemValueKind::PageNumber;
    pg.font = font(9);
    pg.align = Align::Right;
    return out;
}

}  // namespace est30::reporting::testing
