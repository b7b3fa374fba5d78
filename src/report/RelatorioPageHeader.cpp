// The page header of ppRelatorio: logo, title, the two-column criteria block
// with printed check boxes, the report code and the column headings.
#include "RelatorioLayout.h"

#include <QStringList>

namespace est30::report {

using namespace est30::reporting;

namespace {

FontSpec arial(double size, bool bold = false, bool italic = false)
{
    return {QStringLiteral("Arial"), size, bold, italic};
}

constexpr double kRowTop = 20.1;
constexpr double kRowStep = 4.0;
constexpr double kRowHeight = 3.5;
constexpr double kLeftCaptionEnd = 27.8;
constexpr double kRightCaptionEnd = 164.6;
constexpr double kLeftValue = 28.8;
constexpr double kRightValue = 165.9;
constexpr double kValueWidth = 90.5;
constexpr double kCheckLeft = 135.7;
constexpr double kCheckWidth = 4.8;
constexpr double kCheckHeight = 4.5;

double rowTop(int row) { return kRowTop + kRowStep * row; }

ReportItem& caption(Band& b, const QString& name, const QString& text, double left, double end, int row)
{
    ReportItem& it = b.label(text, left, rowTop(row), end - left, kRowHeight, arial(8, false, true), Align::Right);
    it.name = name;
    return it;
}

// A criterion's echo is data (a code and its description, a typed text): cut
// where the next column starts, never condensed. An echo of the left column
// ends where the right column starts on every row, also beside a row of the
// right column that prints little or nothing.
ReportItem& value(Band& b, const QString& name, double left, int row, double columnEnd = 0)
{
    ReportItem& it = b.label(QString(), left, rowTop(row), kValueWidth, kRowHeight, arial(8));
    it.name = name;
    it.overflow = Overflow::Cut;
    it.maxRight = columnEnd;
    return it;
}

ReportItem& checkBox(Band& b, const QString& name, double left, int row)
{
    // Centred on the row's text, which is a little lower than the box is high.
    ReportItem& it = b.add(ItemKind::CheckBox, name, left, rowTop(row) - 0.6, kCheckWidth, kCheckHeight);
    return it;
}

}  // namespace

void buildRelatorioPageHeader(Band& h, double full)
{
    h.height = 61.4;

    ReportItem& logo = h.add(ItemKind::Image, QStringLiteral("ppImage1"), 5.0, 0.5, 31.0, 16.4);
    logo.keepAspect = true;

    ReportItem& title = h.label(QString(), 168.3, 10.8, 115.1, 5.8, arial(14, true), Align::Right);
    title.name = QStringLiteral("ppTxtTituloRelatorio");
    h.line(0, 17.7, full);

    struct Row {
        const char* caption;
        const char* value;
    };
    const Row left[] = {
        {"Empresa:", "ppTxtEmpresa"},
        {"Linha Produto:", "ppTxtLinhaProducao"},
        {"Câmara:", "ppTxtCamara"},
        {"Endereço:", "ppTxtEndereco"},
        {"Pallet:", "ppTxtPallet"},
        {"Ordem Produção:", "ppTxtOrdemProducao"},
        {"Ordem Venda:", "ppTxtOrdemVenda"},
        {"Mercado Destino:", "ppTxtMercadoDestino"},
    };
    // Right column: three plain rows, the reason row whose caption follows
    // the report type, three date rows with a check box, and the history
    // option. Its captions' boxes start at plainLeft.
    const double plainLeft = kCheckLeft - 5.0;
    for (int i = 0; i < 8; ++i) {
        caption(h, QString(), QString::fromUtf8(left[i].caption), 0, kLeftCaptionEnd, i);
        value(h, QString::fromLatin1(left[i].value), kLeftValue, i, plainLeft);
    }

    const double dateCaptionLeft = kCheckLeft + kCheckWidth + 0.3;
    caption(h, QString(), QStringLiteral("Código Rastreabilidade:"), plainLeft, kRightCaptionEnd, 0);
    value(h, QStringLiteral("ppTxtRastreabilidade"), kRightValue, 0);
    caption(h, QString(), QStringLiteral("SIF:"), plainLeft, kRightCaptionEnd, 1);
    value(h, QStringLiteral("ppTxtSIF"), kRightValue, 1);
    caption(h, QString(), QStringLiteral("Setor Responsável:"), plainLeft, kRightCaptionEnd, 2);
    value(h, QStringLiteral("ppTxtSetorResponsavel"), kRightValue, 2);
    caption(h, QStringLiteral("ppLblMotivoBloqueioDesbloqueio"), QStringLiteral("Motivo Bloqueio:"), plainLeft,
            kRightCaptionEnd, 3);
    value(h, QStringLiteral("ppTxtMotivoBloqueio"), kRightValue, 3);

    checkBox(h, QStringLiteral("ppCkbDataBloqueio"), kCheckLeft, 4);
    caption(h, QStringLiteral("ppLblDataBloqueio"), QStringLiteral("Data Bloqueio:"), dateCaptionLeft,
            kRightCaptionEnd, 4);
    value(h, QStringLiteral("ppTxtDataBloqueio"), kRightValue, 4);
    checkBox(h, QStringLiteral("ppCkbDataProducao"), kCheckLeft, 5);
    caption(h, QString(), QStringLiteral("Data Produção:"), dateCaptionLeft, kRightCaptionEnd, 5);
    value(h, QStringLiteral("ppTxtDataProducao"), kRightValue, 5);
    checkBox(h, QStringLiteral("ppCkbDataAbate"), kCheckLeft, 6);
    caption(h, QString(), QStringLiteral("Data Abate:"), dateCaptionLeft, kRightCaptionEnd, 6);
    value(h, QStringLiteral("ppTxtDataAbate"), kRightValue, 6);

    checkBox(h, QStringLiteral("ppCkbExibirHistorico"), 166.2, 7);
    ReportItem& hist = h.label(QStringLiteral("Exibir Histório Bloqueio/Desbloqueio"), 166.2 + kCheckWidth + 0.5,
                               rowTop(7), 80.0, kRowHeight, arial(8));
    hist.name = QStringLiteral("ppLblExibirHistorico");

    h.shape(270.1, 50.5, 14.6, 5.0, qRgb(215, 215, 215));
    h.label(QStringLiteral("EST30"), 270.1, 50.9, 14.6, 4.2, arial(10, true), Align::Center);
    h.line(0, 55.8, full);

    struct Heading {
        double left, width;
        const char* text;
        Align align;
    };
    const Heading headings[] = {
        {0.3, 16.4, "Data Produção", Align::Left},
        {17.5, 19.1, "Data Embalagem", Align::Left},
        {37.3, 22.8, "Etiqueta", Align::Left},
        {60.9, 13.8, "Peso", Align::Right},
        {75.4, 5.3, "SIF", Align::Left},
        {81.5, 30.7, "Câmara", Align::Left},
        {113.0, 23.5, "Endereço", Align::Left},
        {137.6, 10.8, "Pallet", Align::Right},
        {149.5, 10.8, "O.P.", Align::Right},
        {161.1, 15.1, "Ordem Venda", Align::Right},
        {177.0, 9.3, "Destino", Align::Left},
        {206.4, 10.8, "Setor", Align::Left},
        {239.7, 15.9, "Motivo", Align::Left},
    };
    for (const Heading& c : headings)
        h.label(QString::fromUtf8(c.text), c.left, 56.9, c.width, 3.2, arial(7), c.align);
    ReportItem& dataOp = h.label(QStringLiteral("Data Bloqueio"), 187.1, 56.9, 18.8, 3.2, arial(7));
    dataOp.name = QStringLiteral("ppLblDataBloqueioDesbloqueio2");
    h.line(0, 61.4, full);
}

}  // namespace est30::report
