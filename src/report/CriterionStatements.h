#pragma once
// The look-up and check statements of the ten code criteria, by stem, and
// the placeholder a description label shows while its box is empty or 0.
#include <QString>
#include <QStringList>

namespace est30::report {

// What the statements are built from at the moment they are needed.
struct CriterionContext {
    double empresa = 0;     // edtEmpresa's value
    double camara = 0;      // edtCamara's value (address look-up)
    int tipoRelatorio = 0;  // 0 "Bloqueados" ('B'), 1 "Desbloqueados" ('D')
};

// Empresa, LinhaProducao, Camara, Endereco, Pallet, OrdemProducao, OrdemVenda,
// Destino, SetorResponsavel, MotivoBloqueio.
QStringList codeStems();
// The inner query of a criterion's look-up dialog; empty for an unknown stem.
QString lookupStatement(const QString& stem, const CriterionContext& c);
// The check of a typed code, with the parameter CHAVE.
QString checkStatement(const QString& stem, const CriterionContext& c);
QString placeholderFor(const QString& stem);

}  // namespace est30::report
