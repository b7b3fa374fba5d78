/*
 * Sets the report type together with the two captions it renames: type 0 gives the blocking
 * captions, and any other value gives the unblocking ones.
 */
#include "ReportHeaderSnapshot.h"

namespace est30::report {

void ReportHeaderSnapshot::setTipoRelatorio(int tipo)
{
    tipoRelatorio = tipo;
    lblMotivoBloqueio = tipo == 0 ? QStringLiteral("Motivo Bloqueio") : QStringLiteral("Motivo Desbloqueio");
    lblDataBloqueio = tipo == 0 ? QStringLiteral("Data Bloqueio") : QStringLiteral("Data Desbloqueio");
}

}  // namespace est30::report
