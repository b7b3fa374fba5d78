#pragma once
// What the printed header echoes of the window at the moment a report is
// produced: box texts and values, description labels, check states and the
// two captions that follow the report type. The window and est30 report
// both fill it; the header handler reads nothing else.
#include <QString>

namespace est30::report {

// One code box with its description label.
struct HeaderCode {
    QString text;         // as typed (002 stays 002)
    double value = 0;     // as the numeric box reads its text
    QString description;  // the description label's text
};

// One date range: its check box and the two date boxes' texts.
struct HeaderRange {
    bool checked = false;
    QString iniText;
    QString fimText;
};

struct ReportHeaderSnapshot {
    HeaderCode empresa;
    HeaderCode linhaProducao;
    HeaderCode camara;
    HeaderCode endereco;
    HeaderCode pallet;
    HeaderCode ordemProducao;
    HeaderCode ordemVenda;
    HeaderCode destino;
    HeaderCode setorResponsavel;
    HeaderCode motivoBloqueio;

    QString rastreabilidade;  // as typed
    QString sif;

    HeaderRange dataBloqueio;
    HeaderRange dataProducao;
    HeaderRange dataAbate;

    bool exibirHistorico = false;

    // Captions of lblMotivoBloqueio and lblDataBloqueio, which the report
    // type renames.
    QString lblMotivoBloqueio = QStringLiteral("Motivo Bloqueio");
    QString lblDataBloqueio = QStringLiteral("Data Bloqueio");

    int tipoRelatorio = 0;  // 0 "Bloqueados", 1 "Desbloqueados"

    // The two captions as the window shows them for a report type.
    void setTipoRelatorio(int tipo);
};

}  // namespace est30::report
