/*
 * Shows the accounting inconsistencies in a table widget. The constructor lays out the tool bar,
 * grid and total label, builds the report over the same query, fixes the header texts and fills
 * the grid. reabrirConsulta reruns the query, fetches every row and rebuilds every cell, so
 * quantidade reflects the last reload. Printing opens the print dialog, and the report's header
 * captions are refreshed from sEmpresaContabil and sPeriodoContabil each time it is produced.
 */
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "data/U_KRELO.h"
#include "db/Query.h"
#include "errors/InconsistenciaReport.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "forms/ToolBarStrip.h"
#include "reporting/DisplayFormat.h"
#include "reporting/PrinterDevice.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace est30::errors {

namespace {

struct Coluna {
    const char* caption;
    const char* field;
    // A width of 0 leaves the column unsized; because it is the last column, it stretches over the
    // rest of the grid.
    int width;  // 0: the rest
};

const Coluna kColunas[] = {
    {"Empresa", "CODIGO_EMPRESA", 76}, {"Data", "DATA", 74},           {"Chave", "CHAVE", 69},
    {"Espécie", "ESPECIE", 126},       {"Documento", "DOCUMENTO", 146}, {"Descrição", "DESCRICAO", 0},
};

QString dataServidorTexto()
{
    return reporting::formatDate(data::GetDataServidor(), QStringLiteral("dd/mm/yyyy"));
}

}  // namespace

QString textoTotal(int count)
{
    // The count follows "Total:" with no space and is formatted with the ",0" pattern in Brazilian
    // Portuguese.
    return QStringLiteral("Total:") + reporting::formatNumber(count, QStringLiteral(",0"), QLocale(QLocale::Portuguese, QLocale::Brazil));
}

const QStringList& TF_ProcessarContabilizacaoInconsistencia::consultaSql()
{
    // Rows are ordered by data, then especie. descricao holds at most the first 250 characters of
    // descricao_erro for the grid.
    static const QStringList sql{QStringLiteral("select i.*,"),
                                 QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                                 QStringLiteral("  from krelo_fis.inconsistencia_contabilizacao i"),
                                 QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")};
    return sql;
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    // Printing, then the divider that sets the exit apart, as in the other windows.
    B_Imprime = forms::makeToolButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                                      QStringLiteral("Imprimir o relatório"), forms::Glyph::Imprime);
    addToolButton(B_Imprime);
    addToolDivider(forms::makeToolDivider(ToolBar1, "ToolButton1", 8));

    // Below the tool bar the grid fills the window, its footer under it.
    cxGrid1 = new QTableWidget(ClientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    forms::setUpGrid(cxGrid1);
    // The headers, widths and fields read in reabrirConsulta all come from kColunas by index. The
    // alignment and date format, however, rely on the fixed indexes 0, 1 and 2.
    cxGrid1->setColumnCount(int(std::size(kColunas)));
    cxGrid1->verticalHeader()->hide();
    for (int c = 0; c < int(std::size(kColunas)); ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(kColunas[c].caption));
        h->setTextAlignment(Qt::AlignCenter);
        cxGrid1->setHorizontalHeaderItem(c, h);
        if (kColunas[c].width > 0)
            cxGrid1->setColumnWidth(c, kColunas[c].width);
    }
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    lblTotal = new QLabel(ClientArea());
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    // The label matches the first column's width, so the right-aligned total sits under the
    // Empresa column.
    lblTotal->setFixedWidth(kColunas[0].width);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* body = new QVBoxLayout(ClientArea());
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(cxGrid1, 1);
    body->addWidget(lblTotal);

    Q_Inconsistencia = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSQL(consultaSql());
    // The callback runs at print time, so it returns the header strings that are set further down.
    Relatorio = buildInconsistenciaReport(*Q_Inconsistencia, [this] {
        RelatorioBeforePrint(nullptr);
        return std::pair{sEmpresaContabil, sPeriodoContabil};
    });
    forms::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });

    // The header lines are fixed now: the current company, then the server
    // date twice.
    sEmpresaContabil = data::GetNomeEmpresa(double(data::GetEmpresaAtual()));
    // Taking the first date in its own statement fixes which server call runs first. Both ends of
    // the period come from the server date.
    const QString inicio = dataServidorTexto();
    sPeriodoContabil = inicio + QStringLiteral(" a ") + dataServidorTexto();
    // This call comes last because the grid, label and query it uses are all created above.
    reabrirConsulta();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::reabrirConsulta()
{
    Q_Inconsistencia->Close();
    Q_Inconsistencia->Open();
    // Fetching up to INT_MAX rows loads the whole result, so fetchedCount is the full row count.
    Q_Inconsistencia->fetchTo(INT_MAX);
    const int rows = Q_Inconsistencia->fetchedCount();
    cxGrid1->setRowCount(rows);
    for (int c = 0; c < int(std::size(kColunas)); ++c) {
        // A field missing from the result gives -1 and leaves that column blank in every row.
        const int col = Q_Inconsistencia->fieldIndex(QString::fromLatin1(kColunas[c].field));
        for (int r = 0; r < rows; ++r) {
            // Column 1 (Data) is formatted as dd/mm/yyyy; the other columns use the default
            // locale.
            const QString text = col < 0 ? QString()
                                         : reporting::formatValue(Q_Inconsistencia->valueAt(r, col), c == 1 ? QStringLiteral("dd/mm/yyyy") : QString(), QLocale());
            auto* item = new QTableWidgetItem(text);
            // Empresa and Chave align right, as their report fields do.
            if (c == 0 || c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cxGrid1->setItem(r, c, item);
        }
    }
    lblTotal->setText(textoTotal(rows));
}

int TF_ProcessarContabilizacaoInconsistencia::quantidade() const
{
    // Counts the rows filled by the last reabrirConsulta.
    return cxGrid1->rowCount();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*)
{
    // The report reads the lines through its header items; nothing else
    // changes between productions.
    if (Relatorio) {
        // Writes the stored lines into the named header labels; the report's own hook then writes
        // the same values again from the returned pair.
        Relatorio->item(QStringLiteral("pplbEmpresa")).caption = sEmpresaContabil;
        Relatorio->item(QStringLiteral("pplbPeriodo")).caption = sPeriodoContabil;
    }
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    reporting::printWithDialog(*Relatorio, this);
}

}  // namespace est30::errors
