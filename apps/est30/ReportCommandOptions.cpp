/*
 * Turns the report command's arguments into ReportOptions. Flags set booleans. Every other option
 * maps through a hash to a setter lambda that checks and stores its value, with shared builders
 * for date ranges and code boxes. Code options also keep their typed text in codeTexts, keyed by
 * option name. After the loop exactly one output choice must remain, and any mistake throws
 * OptionError.
 */
#include "ReportCommandOptions.h"

#include "db/SecretText.h"

#include <QDate>
#include <functional>
#include <limits>

namespace est30::tool {

using est30::report::ReportCriteria;

namespace {

QDate parseDate(const QString& option, const QString& text)
{
    // The pattern is fixed, not the locale's short date, so 31/02/2024 or 2024-01-31 is invalid
    // and refused.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw OptionError{QStringLiteral("%1: '%2' is not a date (dd/mm/yyyy)").arg(option, text)};
    return d;
}

// Used only to spot a flag standing where a value was expected.
const QStringList kFlags = {QStringLiteral("--csv"), QStringLiteral("--sql"), QStringLiteral("--historico")};

}  // namespace

double codeValue(const QString& option, const QString& text)
{
    // An empty option is an empty box: value 0 and no error.
    if (text.isEmpty())
        return 0;
    // ASCII digits only: no sign, blank, separator, exponent or other script's
    // digits, which a locale-aware reading would take for another number.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw OptionError{QStringLiteral("%1: '%2' is not a code (digits only)").arg(option, text)};
    // Only digits reach this point, so ok is false only on overflow. 2147483648 parses but is
    // above the limit and is refused, and so is a 30-digit code.
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v > qulonglong(std::numeric_limits<int32_t>::max()))
        throw OptionError{QStringLiteral("%1: '%2' is too large (at most %3)")
                              .arg(option, text)
                              .arg(std::numeric_limits<int32_t>::max())};
    // Every accepted value fits in 31 bits, so the double holds it exactly.
    return static_cast<double>(v);
}

QLocale localeNamed(const QString& option, const QString& name)
{
    // These two names are handled first because any name Qt cannot read also comes back with
    // language C, and the test below would refuse them.
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QLocale::c();
    const QLocale l(name);
    if (l.language() == QLocale::C)
        throw OptionError{QStringLiteral("%1: unknown locale '%2' (for example pt_BR or en_US)").arg(option, name)};
    return l;
}

// The same option given twice keeps its last value, since each setter simply assigns.
ReportOptions parseReportOptions(const QStringList& args)
{
    ReportOptions o;
    ReportCriteria& c = o.criteria;
    using Setter = std::function<void(const QString& option, const QString& value)>;
    // Each date option ticks its range even when its value is empty. ini picks which end gets the
    // date, so --data-bloqueio-fim 10/05/2024 fills only dataBloqueio.fim.
    auto dateRange = [&c](report::DateRange ReportCriteria::*r, bool ini) {
        return Setter([&c, r, ini](const QString& opt, const QString& v) {
            (c.*r).ticked = true;
            // Empty: the box left empty, which the run's check names.
            if (!v.isEmpty())
                (ini ? (c.*r).ini : (c.*r).fim) = parseDate(opt, v);
        });
    };
    // The criterion gets the number and codeTexts keeps the text as typed, so 0042 is bound as 42
    // but kept as 0042.
    auto code = [&o](double ReportCriteria::*field) {
        return Setter([&o, field](const QString& opt, const QString& v) {
            o.criteria.*field = codeValue(opt, v);
            o.codeTexts[opt] = v;
        });
    };
    // The sector and reason boxes decide by their value and bind their text.
    auto textCode = [&o](double ReportCriteria::*value, QString ReportCriteria::*text) {
        return Setter([&o, value, text](const QString& opt, const QString& v) {
            o.criteria.*value = codeValue(opt, v);
            o.criteria.*text = v;
            o.codeTexts[opt] = v;
        });
    };
    // Maps each option name to its setter. A name that is neither in this hash nor a flag is an
    // unknown option.
    const QHash<QString, Setter> withValue = {
        {QStringLiteral("--db"), [&](const QString&, const QString& v) { o.db = v; }},
        {QStringLiteral("--user"), [&](const QString&, const QString& v) { o.user = v; }},
        {QStringLiteral("--pdf"), [&](const QString&, const QString& v) { o.pdf = v; }},
        {QStringLiteral("--xlsx"), [&](const QString&, const QString& v) { o.xlsx = v; }},
        {QStringLiteral("--locale"), [&](const QString& opt, const QString& v) { o.locale = localeNamed(opt, v); }},
        {QStringLiteral("--tipo"),
         [&](const QString& opt, const QString& v) {
             if (v == QLatin1String("bloqueados"))
                 c.tipoRelatorio = 0;
             else if (v == QLatin1String("desbloqueados"))
                 c.tipoRelatorio = 1;
             else
                 throw OptionError{QStringLiteral("%1 takes bloqueados or desbloqueados").arg(opt)};
         }},
        {QStringLiteral("--empresa"), code(&ReportCriteria::empresa)},
        {QStringLiteral("--linha-producao"), code(&ReportCriteria::linhaProducao)},
        {QStringLiteral("--data-bloqueio-ini"), dateRange(&ReportCriteria::dataBloqueio, true)},
        {QStringLiteral("--data-bloqueio-fim"), dateRange(&ReportCriteria::dataBloqueio, false)},
        {QStringLiteral("--data-producao-ini"), dateRange(&ReportCriteria::dataProducao, true)},
        {QStringLiteral("--data-producao-fim"), dateRange(&ReportCriteria::dataProducao, false)},
        {QStringLiteral("--data-abate-ini"), dateRange(&ReportCriteria::dataAbate, true)},
        {QStringLiteral("--data-abate-fim"), dateRange(&ReportCriteria::dataAbate, false)},
        {QStringLiteral("--camara"), code(&ReportCriteria::camara)},
        {QStringLiteral("--endereco"), code(&ReportCriteria::endereco)},
        {QStringLiteral("--pallet"), code(&ReportCriteria::pallet)},
        {QStringLiteral("--ordem-producao"), code(&ReportCriteria::ordemProducao)},
        {QStringLiteral("--ordem-venda"), code(&ReportCriteria::ordemVenda)},
        {QStringLiteral("--destino"), code(&ReportCriteria::destino)},
        {QStringLiteral("--rastreabilidade"), [&](const QString&, const QString& v) { c.rastreabilidade = v; }},
        {QStringLiteral("--sif"), [&](const QString&, const QString& v) { c.sif = v; }},
        {QStringLiteral("--setor-responsavel"), textCode(&ReportCriteria::setorValue, &ReportCriteria::setorText)},
        {QStringLiteral("--motivo-bloqueio"), textCode(&ReportCriteria::motivoValue, &ReportCriteria::motivoText)},
    };
    // Each flag only sets a boolean, and each option with a value runs its setter at once, in the
    // order given.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--csv"))
            o.csv = true;
        else if (a == QLatin1String("--sql"))
            o.sql = true;
        else if (a == QLatin1String("--historico"))
            o.historico = true;
        else if (withValue.contains(a)) {
            // "--empresa --csv" lacks the company; it does not ask for company "--csv".
            if (i + 1 >= args.size() || withValue.contains(args[i + 1]) || kFlags.contains(args[i + 1]))
                throw OptionError{QStringLiteral("%1 needs a value").arg(a)};
            // The setter consumes the value by advancing i, so the loop resumes after it.
            withValue[a](a, args[++i]);
        } else {
            throw OptionError{QStringLiteral("unknown option %1").arg(est30::db::withoutPasswords(a))};  // --db=odbc:...;PWD=...
        }
    }
    // Counts the outputs chosen. Giving none, or --csv together with --pdf x, gives a count other
    // than 1 and is refused.
    if (int(o.csv) + int(o.sql) + int(!o.pdf.isEmpty()) + int(!o.xlsx.isEmpty()) != 1)
        throw OptionError{QStringLiteral("give one of --pdf FILE, --xlsx FILE, --csv or --sql")};
    return o;
}

}  // namespace est30::tool
