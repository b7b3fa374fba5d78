/*
 * Fills ppRelatorio and its history child report at print time. The report-level handler writes
 * the header captions and check boxes from a ReportHeaderSnapshot and fetches the logo through
 * ServerLookups. The per-lot handler sizes the two detail memos from the current row and reopens
 * the history query for that lot. The per-history-row handler sizes the child's sector memo. Items
 * are looked up by the names RelatorioLayout.cpp and RelatorioPageHeader.cpp give them, so a
 * renamed item must change in both places.
 */
#include "RelatorioHandlers.h"

#include "RelatorioLayout.h"
#include "data/U_KRELO.h"
#include "db/Query.h"
#include "reporting/ReportDefinition.h"
#include "reporting/Units.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace est30::report {

using namespace est30::reporting;

namespace {

void setCaption(ReportDefinition& r, const char* name, const QString& text)
{
    r.item(QString::fromLatin1(name)).caption = text;
}

// The current row's text of a field the row must have: a missing field is a
// failure, not an empty text.
QString rowText(const ReportDefinition& r, const QString& field)
{
    // Throwing here lets the handlers' catch fall back to one memo line instead of sizing the memo
    // from an empty text.
    if (!r.pipeline || r.pipeline->fieldIndex(field) < 0)
        throw std::runtime_error("no field " + field.toStdString());
    return r.pipeline->value(field).asText();
}

ReportItem& detailItem(ReportDefinition& r, const char* name)
{
    if (ReportItem* it = r.detail.find(QLatin1String(name)))
        return *it;
    throw std::out_of_range(std::string("detail item not found: ") + name);
}

double memoHeight(const ReportDefinition& r, const QString& field, int charsPerLine)
{
    // Example: a 45-character reason at 20 a line is 2.25, which rounds to 2 lines, so the memo is
    // 6.35 mm high.
    return memoLines(characterCount(rowText(r, field)), charsPerLine) * kMemoLineMm;
}

// A sector memo does not grow: a short sector rounds to 0 lines and would
// print nothing where the data has a sector, so it keeps one line.
double sectorMemoHeight(const ReportDefinition& r, const QString& field, int charsPerLine)
{
    const qsizetype length = characterCount(rowText(r, field));
    // Example: a 5-character sector at 15 a line rounds to 0 lines and is kept at 1 (3.175 mm); an
    // empty sector gets 0 mm.
    return (length > 0 ? std::max(1, memoLines(length, charsPerLine)) : 0) * kMemoLineMm;
}

}  // namespace

ServerLookups ServerLookups::fromServer()
{
    return {[] { return data::GetLogotipoEmpresa(); }, [] { return data::GetUsuario(); }};
}

int memoLines(qsizetype length, int charsPerLine)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(length) / charsPerLine));
}

qsizetype characterCount(const QString& s)
{
    qsizetype n = s.size();
    // Each low surrogate closes a pair, so taking one off per low surrogate counts the pair once:
    // a letter plus one emoji has size 3 and a count of 2.
    for (QChar c : s)
        if (c.isLowSurrogate())
            --n;
    return n;
}

QString headerCodeText(const HeaderCode& code, const QString& whenZero)
{
    if (code.value == 0)
        return whenZero;
    return code.text + QStringLiteral(" - ") + code.description;
}

QString headerFreeText(const QString& text, const QString& whenBlank)
{
    return text.trimmed().isEmpty() ? whenBlank : text;
}

QString headerRangeText(const HeaderRange& range)
{
    return range.checked ? range.iniText + QStringLiteral(" à ") + range.fimText : QString();
}

void ppRelatorioBeforePrint(ReportDefinition& r, const ReportHeaderSnapshot& s, const ServerLookups& server)
{
    ReportItem& logo = r.item(QStringLiteral("ppImage1"));
    // The tag is set before the fetch, so a fetch that fails or returns nothing is not tried again
    // in later productions of this definition.
    if (logo.visible && logo.tag == 0) {
        logo.tag = 1;
        try {
            if (server.logotipo)
                logo.picture = server.logotipo();
        } catch (...) {
            // The header prints without a logo, or with the one it had.
        }
    }

    const QString todas = QStringLiteral("<Todas>"), todos = QStringLiteral("<Todos>");
    setCaption(r, "ppTxtEmpresa", headerCodeText(s.empresa, todas));
    setCaption(r, "ppTxtLinhaProducao", headerCodeText(s.linhaProducao, todas));
    setCaption(r, "ppTxtCamara", headerCodeText(s.camara, todas));
    setCaption(r, "ppTxtEndereco", headerCodeText(s.endereco, todos));
    setCaption(r, "ppTxtPallet", headerCodeText(s.pallet, todos));
    setCaption(r, "ppTxtOrdemProducao", headerCodeText(s.ordemProducao, todas));
    setCaption(r, "ppTxtOrdemVenda", headerCodeText(s.ordemVenda, todas));
    setCaption(r, "ppTxtMercadoDestino", headerCodeText(s.destino, todos));
    setCaption(r, "ppTxtSetorResponsavel", headerCodeText(s.setorResponsavel, todos));
    setCaption(r, "ppTxtMotivoBloqueio", headerCodeText(s.motivoBloqueio, todos));

    setCaption(r, "ppTxtRastreabilidade", headerFreeText(s.rastreabilidade, todas));
    setCaption(r, "ppTxtSIF", headerFreeText(s.sif, todos));

    r.item(QStringLiteral("ppCkbDataBloqueio")).checked = s.dataBloqueio.checked;
    r.item(QStringLiteral("ppCkbDataProducao")).checked = s.dataProducao.checked;
    r.item(QStringLiteral("ppCkbDataAbate")).checked = s.dataAbate.checked;

    setCaption(r, "ppLblMotivoBloqueioDesbloqueio", s.lblMotivoBloqueio + QLatin1Char(':'));
    setCaption(r, "ppLblDataBloqueio", s.lblDataBloqueio + QLatin1Char(':'));
    // The column heading takes the same text as the criterion caption, without the colon.
    setCaption(r, "ppLblDataBloqueioDesbloqueio2", s.lblDataBloqueio);

    setCaption(r, "ppTxtDataBloqueio", headerRangeText(s.dataBloqueio));
    setCaption(r, "ppTxtDataProducao", headerRangeText(s.dataProducao));
    setCaption(r, "ppTxtDataAbate", headerRangeText(s.dataAbate));

    r.item(QStringLiteral("ppCkbExibirHistorico")).checked = s.exibirHistorico;

    setCaption(r, "ppTxtUsuario", QStringLiteral("Usuário: ") + (server.usuario ? server.usuario() : QString()));
    setCaption(r, "ppTxtTituloRelatorio",
               s.tipoRelatorio == 0 ? QStringLiteral("Produção Bloqueada") : QStringLiteral("Produção Desbloqueada"));
}

void ppDetailBand1BeforePrint(ReportDefinition& r, db::Query* historico)
{
    // Detail items only: this runs once per lot.
    ReportItem& motivo = detailItem(r, "ppMemoMotivo");
    ReportItem& setor = detailItem(r, "ppMemoSetor");
    // Both heights are computed before either is set, so a missing field leaves both memos at one
    // line rather than one sized and one not.
    try {
        const double m = memoHeight(r, QStringLiteral("DESCRICAO_MOTIVO_BLOQUEIO"), 20);
        const double s = sectorMemoHeight(r, QStringLiteral("DESCRICAO_SETOR"), 15);
        motivo.height = m;
        setor.height = s;
    } catch (...) {
        motivo.height = kMemoLineMm;
        setor.height = kMemoLineMm;
    }

    ReportItem& sub = detailItem(r, "ppSubReport1");
    // The history goes below the taller memo; on a tie, it goes below the sector memo.
    sub.shiftBelow = setor.height >= motivo.height ? setor.name : motivo.name;
    // Hidden first, so a lot prints no history when none was asked for or when the query returns
    // no rows.
    sub.visible = false;
    if (!historico)
        return;
    // Closed before the key is bound, so that Open reads this lot's rows; an exception from Open
    // reaches the caller.
    historico->Close();
    historico->bindFloat(QStringLiteral("ID_LOTE_ENTRADA"), r.value(QStringLiteral("ID_LOTE_ENTRADA")).asDouble());
    historico->Open();
    sub.visible = !historico->IsEmpty();
}

void ppDetailBand2BeforePrint(ReportDefinition& child)
{
    ReportItem& setor = *child.detail.find(QStringLiteral("ppMemoDetalheSetor"));
    try {
        // The child's sector column is wider, hence 40 characters a line against 15 in the lot
        // rows.
        setor.height = sectorMemoHeight(child, QStringLiteral("DESCRICAO_SETOR_INDUSTRIA"), 40);
    } catch (...) {
        setor.height = kMemoLineMm;
    }
}

}  // namespace est30::report
