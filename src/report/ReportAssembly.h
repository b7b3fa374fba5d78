#pragma once
// Turns the criteria of one run into the report statement and its bindings,
// or into the validation failure the window shows. No window, no database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace est30::db {
class Query;
}

namespace est30::report {

struct DateRange {
    bool ticked = false;
    std::optional<QDate> ini;  // empty box: missing
    std::optional<QDate> fim;
    // The box holds something typed that is no date (half a date, 31/02).
    bool iniInvalid = false;
    bool fimInvalid = false;
};

// A snapshot of the window's criteria: values as a TNumEdit reads them
// (0 for an empty box), texts exactly as typed.
struct ReportCriteria {
    DateRange dataBloqueio;
    DateRange dataProducao;
    DateRange dataAbate;
    double camara = 0;
    double endereco = 0;
    double pallet = 0;
    double ordemProducao = 0;
    double ordemVenda = 0;
    double destino = 0;
    QString rastreabilidade;
    QString sif;
    double setorValue = 0;
    QString setorText;
    double motivoValue = 0;
    QString motivoText;
    double empresa = 0;
    double linhaProducao = 0;
    int tipoRelatorio = 0;  // 0 "Bloqueados", 1 "Desbloqueados"
};

struct Binding {
    enum class Type { Date, Float, Text };
    QString name;
    Type type = Type::Float;
    QDate date;
    double number = 0;
    QString text;
};

struct Assembly {
    // The statement's lines as the block switching left them; on a failure
    // too (blocks switched on before the failing range stay on).
    QStringList lines;
    // In the order the run binds them.
    std::vector<Binding> bindings;
    bool ok = true;
    QString message;       // the warning of a failed check
    QString focusControl;  // the date box to focus after it
    // The page cache of the session that reads the statement ahead, KiB (0:
    // the driver's default). The blocked lots are a few per cent of a
    // plant's, and the statement holds and sorts all of its rows before the
    // first one: with the default, what a million-lot plant's blocked report
    // holds at its peak grew 11 % over a 100k-lot plant's, and the smaller
    // cache, the sorter's least, costs it no time. The unblocked statement
    // sorts nearly every lot and came later with it, so it keeps the default.
    int readAheadCacheKiB = 0;
};

// Runs the checks and switches of one run over the query's current lines.
Assembly assembleReport(const QStringList& currentLines, const ReportCriteria& criteria);

// Writes the lines into the query (closing it) and binds the values.
void applyAssembly(est30::db::Query& query, const Assembly& assembly);

// "NAME=TYPE:VALUE" lines of the bindings (dates dd/mm/yyyy, floats in their
// shortest form, text as typed).
QStringList describeBindings(const std::vector<Binding>& bindings);

}  // namespace est30::report
