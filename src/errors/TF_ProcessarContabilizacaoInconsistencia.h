#pragma once
// The accounting inconsistencies of one failed accounting run: a grid with a
// row count, and a button that prints them headed by company and period.
#include "forms/TF_Single_Form5.h"
#include "reporting/ReportDefinition.h"

#include <memory>

class QLabel;
class QTableWidget;
class QToolButton;

namespace est30::db {
class Query;
}

namespace est30::errors {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QToolButton* B_Imprime = nullptr;
    QTableWidget* cxGrid1 = nullptr;
    QLabel* lblTotal = nullptr;  // the grid footer under "Empresa"
    std::unique_ptr<db::Query> Q_Inconsistencia;
    std::unique_ptr<reporting::ReportDefinition> Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Closes and opens the grid query again and refills the grid.
    void reabrirConsulta();
    int quantidade() const;

    void FormShow(QObject* Sender) override;
    void RelatorioBeforePrint(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);

    static const QStringList& consultaSql();
};

// "Total:" directly followed by the count with thousands separators.
QString textoTotal(int count);

}  // namespace est30::errors
