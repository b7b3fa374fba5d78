#include "ReportCommand.h"

#include "SqlCommand.h"
#include "data/Settings.h"
#include "controls/NumberText.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "files/FileError.h"
#include "files/TargetCheck.h"
#include "forms/export/Excel2Layout.h"
#include "report/CriterionStatements.h"
#include "report/ProducaoBloqueadaReport.h"
#include "report/ReportAssembly.h"
#include "report/ReportStatements.h"

#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <functional>
#include <unistd.h>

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

// The code boxes in the window's order, with where the header keeps them.
struct CodeBox {
    const char* stem;
    const char* option;
    report::HeaderCode report::ReportHeaderSnapshot::*header;
};

const CodeBox kCodeBoxes[] = {
    {"Empresa", "--empresa", &report::ReportHeaderSnapshot::empresa},
    {"LinhaProducao", "--linha-producao", &report::ReportHeaderSnapshot::linhaProducao},
    {"Camara", "--camara", &report::ReportHeaderSnapshot::camara},
    {"Endereco", "--endereco", &report::ReportHeaderSnapshot::endereco},
    {"Pallet", "--pallet", &report::ReportHeaderSnapshot::pallet},
    {"OrdemProducao", "--ordem-producao", &report::ReportHeaderSnapshot::ordemProducao},
    {"OrdemVenda", "--ordem-venda", &report::ReportHeaderSnapshot::ordemVenda},
    {"Destino", "--destino", &report::ReportHeaderSnapshot::destino},
    {"SetorResponsavel", "--setor-responsavel", &report::ReportHeaderSnapshot::setorResponsavel},
    {"MotivoBloqueio", "--motivo-bloqueio", &report::ReportHeaderSnapshot::motivoBloqueio},
};

// A box's code as the exit check binds it: a whole number, or a criteria error.
int32_t checkKey(const QString& option, const QString& text)
{
    bool ok = false;
    const int32_t key = text.trimmed().toInt(&ok);
    if (!ok)
        throw CriteriaError{QStringLiteral("%1: '%2' is not a whole number").arg(option, text)};
    return key;
}

// The description label after the box's exit check, as the window runs it:
// the placeholder for an empty or "0" box, the found description, or the
// warning and an empty label for a code the check rejects.
QString describeCode(Database& database, const CodeBox& box, const QString& text,
                     const report::CriterionContext& context, QTextStream& err)
{
    const QString stem = QString::fromLatin1(box.stem);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("0"))
        return report::placeholderFor(stem);
    const int32_t key = checkKey(QString::fromLatin1(box.option), text);
    Query check(&database);
    check.setText(report::checkStatement(stem, context));
    check.bindInteger(QStringLiteral("CHAVE"), key);
    check.Open();
    if (check.IsEmpty()) {
        err << QStringLiteral("ATENÇÃO! ") << stem << QStringLiteral(" não localizada.Por favor verifique.") << '\n';
        err.flush();
        return QString();
    }
    return check.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

QString rangeBoxText(const std::optional<QDate>& d)
{
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

report::HeaderRange headerRange(const report::DateRange& r)
{
    return {r.ticked, rangeBoxText(r.ini), rangeBoxText(r.fim)};
}

// Page numbers on a terminal while the file is written, at most ten times a second.
class PageProgress {
public:
    explicit PageProgress(QTextStream& err) : err_(err), tty_(isatty(STDERR_FILENO) == 1) { clock_.start(); }
    void operator()(int page)
    {
        pages_ = page;
        if (!tty_ || (page > 1 && clock_.elapsed() < 100))
            return;
        clock_.restart();
        err_ << "\rest30 report: page " << page;
        err_.flush();
    }
    void done()
    {
        if (!tty_)
            return;
        err_ << "\rest30 report: " << pages_ << (pages_ == 1 ? " page" : " pages") << " written\n";
        err_.flush();
    }
    // Ends the progress line of a run that failed.
    void abandon()
    {
        if (tty_ && pages_ > 0) {
            err_ << '\n';
            err_.flush();
        }
    }

private:
    QTextStream& err_;
    bool tty_;
    int pages_ = 0;
    QElapsedTimer clock_;
};

}  // namespace

int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString db, user, pdf, xlsxFile;
    bool csv = false, sql = false, historico = false;
    ReportCriteria c;
    QHash<QString, QString> codeTexts;  // code options as typed, for the header
    try {
        using Setter = std::function<void(const QString& option, const QString& value)>;
        auto dateRange = [&c](report::DateRange ReportCriteria::*r, bool ini) {
            return Setter([&c, r, ini](const QString& o, const QString& v) {
                (c.*r).ticked = true;
                (ini ? (c.*r).ini : (c.*r).fim) = parseDate(o, v);
            });
        };
        auto code = [&c, &codeTexts](double ReportCriteria::*field) {
            return Setter([&c, &codeTexts, field](const QString& o, const QString& v) {
                c.*field = boxValue(v);
                codeTexts[o] = v;
            });
        };
        const QHash<QString, Setter> withValue = {
            {QStringLiteral("--db"), [&](const QString&, const QString& v) { db = v; }},
            {QStringLiteral("--user"), [&](const QString&, const QString& v) { user = v; }},
            {QStringLiteral("--pdf"), [&](const QString&, const QString& v) { pdf = v; }},
            {QStringLiteral("--xlsx"), [&](const QString&, const QString& v) { xlsxFile = v; }},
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
             [&](const QString& o, const QString& v) {
                 codeTexts[o] = v;
                 c.setorText = v;
                 c.setorValue = boxValue(v);
             }},
            {QStringLiteral("--motivo-bloqueio"),
             [&](const QString& o, const QString& v) {
                 codeTexts[o] = v;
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
        if (int(csv) + int(sql) + int(!pdf.isEmpty()) + int(!xlsxFile.isEmpty()) != 1)
            throw CriteriaError{QStringLiteral("give one of --pdf FILE, --xlsx FILE, --csv or --sql")};
        if (db.isEmpty() && !sql)
            throw CriteriaError{QStringLiteral("--db PATH is required")};
    } catch (const CriteriaError& e) {
        err << "est30 report: " << e.message << '\n';
        return 2;
    }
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

    ConnectOptions options;
    options.user = toolUser(user);
    options.password = est30::data::Settings::load().password;
    auto conn = Session::defaultSession().openConnection(toolUri(db), options);
    Database database(QStringLiteral("Data_Base"));
    database.setHandle(conn.get());
    Query init(&database);
    init.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
    init.ExecSQL();

    // A target that may not be replaced is refused before the statement runs.
    try {
        for (const QString& target : {pdf, xlsxFile})
            if (!target.isEmpty())
                est30::files::checkTarget(target);
    } catch (const est30::files::FileError& e) {
        err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
        return 4;
    }

    // The header's descriptions come from the exit checks, which run before
    // the report does, in the window's order.
    report::ReportHeaderSnapshot printed;
    if (!pdf.isEmpty()) {
        const report::CriterionContext context{c.empresa, c.camara, c.tipoRelatorio};
        try {
            for (const CodeBox& box : kCodeBoxes) {
                report::HeaderCode& code = printed.*box.header;
                code.text = codeTexts.value(QString::fromLatin1(box.option));
                code.value = boxValue(code.text);
                code.description = describeCode(database, box, code.text, context, err);
            }
        } catch (const CriteriaError& e) {
            err << "est30 report: " << e.message << '\n';
            return 2;
        }
        printed.rastreabilidade = c.rastreabilidade;
        printed.sif = c.sif;
        printed.dataBloqueio = headerRange(c.dataBloqueio);
        printed.dataProducao = headerRange(c.dataProducao);
        printed.dataAbate = headerRange(c.dataAbate);
        printed.exibirHistorico = historico;
        printed.setTipoRelatorio(c.tipoRelatorio);
    }

    Query q(&database);
    q.setUnidirectional(true);
    report::applyAssembly(q, a);
    q.Open();
    if (q.IsEmpty()) {
        err << QStringLiteral("Não existe dados para ser impresso!") << '\n';
        return 3;
    }
    if (!pdf.isEmpty()) {
        report::ProducaoBloqueadaReport relatorio(q, &database);
        relatorio.setHeader(printed);
        PageProgress progress(err);
        try {
            relatorio.exportPdf(pdf, [&progress](int page) { progress(page); });
        } catch (const est30::files::FileError& e) {
            progress.abandon();
            err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
            return 4;
        }
        progress.done();
        return 0;
    }
    if (!xlsxFile.isEmpty()) {
        // The print window's own layout, as a first save from a new window
        // writes it (its one empty sheet included); no question asked.
        try {
            const auto written = xlsx::writeRelatorioWorkbook(q, xlsxFile, {QStringLiteral("Sheet2")});
            if (written.dataSheets.size() > 1)
                err << "est30 report: " << written.rows << " rows; a sheet holds 1048575, the rest continue on "
                    << written.dataSheets.mid(1).join(QStringLiteral(", ")) << '\n';
        } catch (const DbError&) {
            throw;
        } catch (const std::exception& e) {
            err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
            return 4;
        }
        return 0;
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
