/*
 * Checks one run's criteria and turns the report template into the statement lines plus an ordered
 * list of named values to bind. A second function pushes that result into a query, and a third
 * renders the bindings as text. assembleReport first switches every optional block off. It then
 * walks the date ranges, the numeric codes and the text and coded filters, switching on each block
 * whose criterion is set and appending its bindings. The three fixed bindings come last. A failed
 * date check returns at once, keeping the blocks and bindings of earlier ranges but nothing after.
 */
#include "report/ReportAssembly.h"

#include "data/U_KRELO.h"
#include "db/Query.h"
#include "db/Value.h"
#include "report/ReportStatements.h"

namespace est30::report {

using est30::data::HabilitaBlocosTexto;

namespace {

// One date-range criterion. The member pointer picks its DateRange out of the criteria, and the
// strings name the block to switch on and the parameter stem that _INI and _FIM are appended to.
struct RangeSpec {
    const DateRange ReportCriteria::*range;
    const char* block;
    const char* param;    // DATA_BLOQUEIO -> DATA_BLOQUEIO_INI / _FIM
    const char* caption;  // what the warnings call the range
    const char* stem;     // edt<stem>Ini / edt<stem>Fim
};

// The table's order is the order of the checks: with Data Bloqueio and Data Produção both
// incomplete, the warning names Data Bloqueio.
const RangeSpec kRanges[] = {
    {&ReportCriteria::dataBloqueio, "P_DATA_BLOQUEIO", "DATA_BLOQUEIO", "Data Bloqueio", "DataBloqueio"},
    {&ReportCriteria::dataProducao, "P_DATA_PRODUCAO", "DATA_PRODUCAO", "Data Produção", "DataProducao"},
    {&ReportCriteria::dataAbate, "P_DATA_ABATE", "DATA_ABATE", "Data Abate", "DataAbate"},
};

struct CodeSpec {
    double ReportCriteria::*value;
    const char* block;
    const char* param;
};

// A code joins the statement only when its value is above zero, so 0 (an empty box) and negative
// values leave its block off.
const CodeSpec kCodes[] = {
    {&ReportCriteria::camara, "P_CAMARA", "ID_CAMARA"},
    {&ReportCriteria::endereco, "P_ENDERECO", "ID_ENDERECO_ALMOXARIFADO"},
    {&ReportCriteria::pallet, "P_PALLET", "ID_PALLET"},
    {&ReportCriteria::ordemProducao, "P_ORDEM_PRODUCAO", "ID_TABELA_PCP"},
    {&ReportCriteria::ordemVenda, "P_ORDEM_VENDA", "ID_ORDEM_VENDA"},
    {&ReportCriteria::destino, "P_DESTINO", "ID_DESTINO_ABATE"},
};

// Each helper fills only the field its type reads, and the other fields keep their defaults.
Binding dateBinding(const QString& name, const QDate& d)
{
    Binding b;
    b.name = name;
    b.type = Binding::Type::Date;
    b.date = d;
    return b;
}

Binding floatBinding(const QString& name, double v)
{
    Binding b;
    b.name = name;
    b.type = Binding::Type::Float;
    b.number = v;
    return b;
}

Binding textBinding(const QString& name, const QString& v)
{
    Binding b;
    b.name = name;
    b.type = Binding::Type::Text;
    b.text = v;
    return b;
}

}  // namespace

Assembly assembleReport(const QStringList& currentLines, const ReportCriteria& c)
{
    Assembly a;
    QString text = currentLines.join(QStringLiteral("\r\n"));
    // Reassigns text, so each switch works on the text as the earlier switches left it.
    auto switchOn = [&](const char* block) { text = HabilitaBlocosTexto(text, {QString::fromLatin1(block)}, true); };
    // Splits on the same CRLF the join used, turning the text back into lines; both the failure
    // path and the normal end call it.
    auto finish = [&]() { a.lines = text.split(QStringLiteral("\r\n")); };

    // Whatever an earlier run switched on goes off first.
    text = HabilitaBlocosTexto(text, optionalBlockNames(), false);

    for (const RangeSpec& r : kRanges) {
        const DateRange& range = c.*(r.range);
        if (!range.ticked)
            continue;
        const QString caption = QString::fromUtf8(r.caption);
        const QString stem = QString::fromLatin1(r.stem);
        // Writes the failure into the shared Assembly and returns a copy of it. For example, stem
        // DataAbate with box Fim gives the focus control edtDataAbateFim.
        auto fail = [&](const QString& message, const char* box) {
            a.ok = false;
            a.message = message;
            a.focusControl = QStringLiteral("edt") + stem + QLatin1String(box);
            finish();
            return a;
        };
        // Uses the not-a-valid-date wording when the box held digits that make no date, and the
        // must-be-entered wording otherwise; end is Inicial or Final.
        const auto missing = [&](bool invalid, const char* end) {
            return (invalid ? QStringLiteral("ATENÇÃO! A %1 %2 informada não é uma data válida. Por favor verifique.")
                            : QStringLiteral("ATENÇÃO! É necessário informar a %1 %2. Por favor verifique."))
                .arg(caption, QLatin1String(end));
        };
        if (!range.ini)
            return fail(missing(range.iniInvalid, "Inicial"), "Ini");
        if (!range.fim)
            return fail(missing(range.fimInvalid, "Final"), "Fim");
        // Equal dates pass; only a start after the end fails, and the focus then goes to the final
        // box.
        if (*range.ini > *range.fim)
            return fail(QStringLiteral("ATENÇÃO! A %1 Final deverá ser maior ou igual a %1 Inicial. Por favor verifique.").arg(caption),
                        "Fim");
        // The block goes on only after all three checks pass, so a failing range leaves its own
        // block off.
        switchOn(r.block);
        a.bindings.push_back(dateBinding(QString::fromLatin1(r.param) + QStringLiteral("_INI"), *range.ini));
        a.bindings.push_back(dateBinding(QString::fromLatin1(r.param) + QStringLiteral("_FIM"), *range.fim));
    }
    for (const CodeSpec& code : kCodes) {
        const double v = c.*(code.value);
        if (v > 0) {
            switchOn(code.block);
            a.bindings.push_back(floatBinding(QString::fromLatin1(code.param), v));
        }
    }
    if (!c.rastreabilidade.isEmpty()) {
        switchOn("P_RASTREABILIDADE");
        a.bindings.push_back(textBinding(QStringLiteral("RASTREABILIDADE"), c.rastreabilidade));
    }
    if (!c.sif.isEmpty()) {
        switchOn("P_SIF");
        a.bindings.push_back(textBinding(QStringLiteral("SIF"), c.sif));
    }
    // Setor and motivo are tested by their numeric value but bound by the typed text, so a code
    // typed as 002 binds as 002.
    if (c.setorValue > 0) {
        switchOn("P_SETOR");
        a.bindings.push_back(textBinding(QStringLiteral("CODIGO_SETOR"), c.setorText));
    }
    if (c.motivoValue > 0) {
        switchOn("P_MOTIVO");
        a.bindings.push_back(textBinding(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), c.motivoText));
    }
    // These three are bound on every run because the statement uses them outside any block; a 0
    // company or line makes the statement's DECODE accept any value.
    a.bindings.push_back(floatBinding(QStringLiteral("CODIGO_EMPRESA"), c.empresa));
    a.bindings.push_back(floatBinding(QStringLiteral("ID_LINHA_PRODUCAO"), c.linhaProducao));
    // Type 0 lists blocked lots (BLOQUEADO 1), and any other type lists unblocked ones (BLOQUEADO
    // 0).
    a.bindings.push_back(floatBinding(QStringLiteral("BLOQUEADO"), c.tipoRelatorio == 0 ? 1.0 : 0.0));
    a.readAheadCacheKiB = c.tipoRelatorio == 0 ? 1000 : 0;
    finish();
    return a;
}

void applyAssembly(est30::db::Query& query, const Assembly& assembly)
{
    // The lines go in first, then the cache size, then the values in the assembly's order; ok,
    // message and focusControl are not read here.
    query.setSQL(assembly.lines);
    query.setPrefetchCacheKiB(assembly.readAheadCacheKiB);
    for (const Binding& b : assembly.bindings) {
        switch (b.type) {
        case Binding::Type::Date: query.bindDate(b.name, b.date); break;
        case Binding::Type::Float: query.bindFloat(b.name, b.number); break;
        case Binding::Type::Text: query.bindText(b.name, b.text); break;
        }
    }
}

QStringList describeBindings(const std::vector<Binding>& bindings)
{
    QStringList out;
    for (const Binding& b : bindings) {
        switch (b.type) {
        // Produces, for example, ID_CAMARA=float:12 for a float, and the day/month/year form for a
        // date.
        case Binding::Type::Date: out << b.name + QStringLiteral("=date:") + b.date.toString(QStringLiteral("dd/MM/yyyy")); break;
        case Binding::Type::Float: out << b.name + QStringLiteral("=float:") + est30::db::formatNumber(b.number); break;
        case Binding::Type::Text: out << b.name + QStringLiteral("=text:") + b.text; break;
        }
    }
    return out;
}

}  // namespace est30::report
