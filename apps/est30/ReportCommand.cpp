#include "ReportCommand.h"

#include "SqlCommand.h"
#include "controls/NumberText.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"

#include <QHash>
#include <functional>

namespace est30::tool {

using namespace est30::db;
using est30::report::ReportCriteria;

namespace {

// A failure of the criteria given: the window's message, exit status 2.
struct CriteriaError {
    QString message;
};

QDate parseDate(const QString& option, const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw CriteriaError{QStringLiteral("%1: '%2' is not a date (dd/mm/yyyy)").arg(option, text)};
    return d;
}

double boxValue(const QString& text)
{
    return static_cast<double>(est30::controls::TextToValue(text, est30::controls::NumFormat::fromLocale()));
}

QString csvField(const QString& s)
{
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
        QString q = s;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return s;
}

}  // namespace

int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString db, user, pdf;
    bool csv = false, sql = false, historico = false;
    ReportCriteria c;
    try {
        using Setter = std::function<void(const QString& option, const QString& value)>;
        auto dateRange = [&c](report::DateRange ReportCriteria::*r, bool ini) {
            return Setter([&c, r, ini](const QString& o, const QString& v) {
                (c.*r).ticked = true;
                (ini ? (c.*r).ini : (c.*r).fim) = parseDate(o, v);
            });
        };
        auto code = [&c](double ReportCriteria::*field) {
            return Setter([&c, field](const QString&, const QString& v) { c.*field = boxValue(v); });
        };
        const QHash<QString, Setter> withValue = {
            {QStringLiteral("--db"), [&](const QString&, const QString& v) { db = v; }},
            {QStringLiteral("--user"), [&](const QString&, const QString& v) { user = v; }},
            {QStringLiteral("--pdf"), [&](const QString&, const QString& v) { pdf = v; }},
            {QStringLiteral("--tipo"),
             [&](const QString& o, const QString& v) {
                 if (v == QLatin1String("bloqueados"))
                     c.tipoRelatorio = 0;
                 else if (v == QLatin1String("desbloqueados"))
                     c.tipoRelatorio = 1;
                 else
                     throw CriteriaError{QStringLiteral("%1 takes bloqueados or desbloqueados").arg(o)};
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
            {QStringLiteral("--setor-responsavel"),
             [&](const QString&, const QString& v) {
                 c.setorText = v;
                 c.setorValue = boxValue(v);
             }},
            {QStringLiteral("--motivo-bloqueio"),
             [&](const QString&, const QString& v) {
                 c.motivoText = v;
                 c.motivoValue = boxValue(v);
             }},
        };
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--csv"))
                csv = true;
            else if (a == QLatin1String("--sql"))
                sql = true;
            else if (a == QLatin1String("--historico"))
                historico = true;
            else if (withValue.contains(a)) {
                if (i + 1 >= args.size())
                    throw CriteriaError{QStringLiteral("%1 needs a value").arg(a)};
                withValue[a](a, args[++i]);
            } else {
                throw CriteriaError{QStringLiteral("unknown option %1").arg(a)};
            }
        }
        if (int(csv) + int(sql) + int(!pdf.isEmpty()) != 1)
            throw CriteriaError{QStringLiteral("give one of --pdf FILE, --csv or --sql")};
        if (db.isEmpty() && !sql)
            throw CriteriaError{QStringLiteral("--db PATH is required")};
    } catch (const CriteriaError& e) {
        err << "est30 report: " << e.message << '\n';
        return 2;
    }
    (void)historico;

    const report::Assembly a = report::assembleReport(report::reportTemplateLines(), c);
    if (!a.ok) {
        err << a.message << '\n';
        return 2;
    }
    if (sql) {
        for (const QString& line : a.lines)
            out << line << '\n';
        out << "--\n";
        for (const QString& b : report::describeBindings(a.bindings))
            out << b << '\n';
        return 0;
    }
    if (!pdf.isEmpty()) {
        err << "est30 report: the PDF layout is not available yet; use --csv or --sql\n";
        return 2;
    }

    ConnectOptions options;
    options.user = toolUser(user);
    auto conn = Session::defaultSession().openConnection(toolUri(db), options);
    Database database(QStringLiteral("Data_Base"));
    database.setHandle(conn.get());
    Query init(&database);
    init.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
    init.ExecSQL();

    Query q(&database);
    q.setUnidirectional(true);
    report::applyAssembly(q, a);
    q.Open();
    if (q.IsEmpty()) {
        err << QStringLiteral("Não existe dados para ser impresso!") << '\n';
        return 3;
    }
    QStringList header;
    for (int i = 0; i < q.FieldCount(); ++i)
        header << q.Fields(i).FieldName();
    out << header.join(QLatin1Char(',')) << '\n';
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << csvField(q.Fields(i).AsString());
        out << row.join(QLatin1Char(',')) << '\n';
    }
    return 0;
}

}  // namespace est30::tool
