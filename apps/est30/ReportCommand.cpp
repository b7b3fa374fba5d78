#include "ReportCommand.h"

#include "ReportCommandOptions.h"
#include "CsvRows.h"
#include "SqlCommand.h"
#include "ToolOutput.h"
#include "data/DataModuleLibrary.h"
#include "data/Settings.h"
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
#include <cstdio>
#include <unistd.h>

namespace est30::tool {

using namespace est30::db;
using est30::report::ReportCriteria;

namespace {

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

// The window's exit check looks a code up unless its box is empty or "0".
bool checksCode(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("0");
}

bool codeTyped(const ReportOptions& o)
{
    for (const CodeBox& box : kCodeBoxes)
        if (checksCode(o.codeTexts.value(QString::fromLatin1(box.option))))
            return true;
    return false;
}

// The description label after the box's exit check, as the window runs it:
// the placeholder for an empty or 0 box, the found description, or the
// warning and an empty label for a code the check rejects. The options are
// already checked: a code is digits only and fits the check's integer.
QString describeCode(Database& database, const CodeBox& box, const QString& text,
                     const report::CriterionContext& context, QTextStream& err)
{
    const QString stem = QString::fromLatin1(box.stem);
    if (!checksCode(text))
        return report::placeholderFor(stem);
    Query check(&database);
    check.setText(report::checkStatement(stem, context));
    check.bindInteger(QStringLiteral("CHAVE"), text.toInt());
    check.Open();
    if (check.IsEmpty()) {
        err << QStringLiteral("ATENÇÃO! ") << stem << QStringLiteral(" não localizada.Por favor verifique.") << '\n';
        err.flush();
        return QString();
    }
    return check.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

// The company a session of the window's host has when the report runs: the
// company criterion when given, else the default company that the data
// module's after-connect sets for a log-on of its own (its DEFAULT COMPANY).
// GetLogotipoEmpresa prints that company's logo.
double sessionCompany(double empresa)
{
    if (empresa > 0)
        return empresa;
    const QString key = QStringLiteral("DEFAULT COMPANY=");
    for (const QString& line : data::TDataModule_Library::designTimeParams(data::Settings{}))
        if (line.startsWith(key)) {
            bool ok = false;
            const double company = line.mid(key.size()).trimmed().toDouble(&ok);
            if (ok)
                return company;
        }
    return 1;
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

void printStatement(const report::Assembly& a, QTextStream& out)
{
    for (const QString& line : a.lines)
        out << line << '\n';
    out << "--\n";
    for (const QString& b : report::describeBindings(a.bindings))
        out << b << '\n';
}

}  // namespace

int runReportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    ReportOptions o;
    try {
        o = parseReportOptions(args);
    } catch (const OptionError& e) {
        err << "est30 report: " << e.message << '\n';
        return 2;
    }
    const ReportCriteria& c = o.criteria;
    const report::Assembly a = report::assembleReport(report::reportTemplateLines(), c);
    if (!a.ok) {
        err << a.message << '\n';
        return 2;
    }
    // The statement alone needs no server, unless a code is to be checked.
    if (o.sql && o.db.isEmpty() && !codeTyped(o)) {
        printStatement(a, out);
        return 0;
    }
    if (o.db.isEmpty()) {
        err << "est30 report: --db PATH is required" << (o.sql ? " to check the codes" : "") << '\n';
        return 2;
    }

    ConnectOptions options;
    options.user = toolUser(o.user);
    options.password = est30::data::Settings::load().password;
    if (options.user.isEmpty()) {
        err << "est30 report: no database user: give --user NAME, or set EST30_USER or user_name in "
            << est30::data::Settings::filePath() << '\n';
        return 2;
    }
    auto conn = Session::defaultSession().openConnection(toolUri(o.db), options);
    Database database(QStringLiteral("Data_Base"));
    database.setHandle(conn.get());
    Query init(&database);
    init.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
    init.ExecSQL();
    init.setSQL({QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(:empresa); END;")});
    init.bindFloat(QStringLiteral("empresa"), sessionCompany(c.empresa));
    init.ExecSQL();

    // A target that may not be replaced is refused before the statement runs.
    try {
        for (const QString& target : {o.pdf, o.xlsx})
            if (!target.isEmpty())
                est30::files::checkTarget(target);
    } catch (const est30::files::FileError& e) {
        err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
        return 4;
    }

    // The window's exit checks, in its order, before the report runs, for
    // every output: the same codes warn the same way. The header echoes the
    // descriptions they found.
    report::ReportHeaderSnapshot printed;
    const report::CriterionContext context{c.empresa, c.camara, c.tipoRelatorio};
    for (const CodeBox& box : kCodeBoxes) {
        report::HeaderCode& code = printed.*box.header;
        code.text = o.codeTexts.value(QString::fromLatin1(box.option));
        code.value = codeValue(QString::fromLatin1(box.option), code.text);
        code.description = describeCode(database, box, code.text, context, err);
    }
    if (o.sql) {
        printStatement(a, out);
        return 0;
    }
    printed.rastreabilidade = c.rastreabilidade;
    printed.sif = c.sif;
    printed.dataBloqueio = headerRange(c.dataBloqueio);
    printed.dataProducao = headerRange(c.dataProducao);
    printed.dataAbate = headerRange(c.dataAbate);
    printed.exibirHistorico = o.historico;
    printed.setTipoRelatorio(c.tipoRelatorio);

    Query q(&database);
    q.setUnidirectional(true);
    q.setPrefetch(true);  // read to the end: the statement goes on while the rows are written
    report::applyAssembly(q, a);
    q.Open();
    if (q.IsEmpty()) {
        err << QStringLiteral("Não existe dados para ser impresso!") << '\n';
        return 3;
    }
    if (!o.pdf.isEmpty()) {
        report::ProducaoBloqueadaReport relatorio(q, &database);
        relatorio.setHeader(printed);
        relatorio.setLocale(o.locale);
        PageProgress progress(err);
        try {
            relatorio.exportPdf(o.pdf, [&progress](int page) { progress(page); });
        } catch (const est30::files::FileError& e) {
            progress.abandon();
            err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
            return 4;
        }
        progress.done();
        return 0;
    }
    if (!o.xlsx.isEmpty()) {
        // The print window's own layout, as a first save from a new window
        // writes it (its one empty sheet included); no question asked.
        try {
            const auto written = xlsx::writeRelatorioWorkbook(q, o.xlsx, {QStringLiteral("Sheet2")});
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
    try {
        writeCsvRows(q, out);
    } catch (const OutputError& e) {
        err << "est30 report: " << QString::fromStdString(e.what()) << '\n';
        return 4;
    }
    return 0;
}

}  // namespace est30::tool
