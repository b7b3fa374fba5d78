#include "errors/ErroTexts.h"

#include <QStringList>

namespace est30::errors {

bool isAccountingFailure(const QString& message)
{
    return message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive);
}

QString gravaInconsistenciaBlock()
{
    return QStringList{QStringLiteral("BEGIN"),
                       QStringLiteral("  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                       QStringLiteral("END;")}
        .join(QString());
}

QString zeraInconsistenciaBlock()
{
    return QStringList{QStringLiteral("BEGIN"),
                       QStringLiteral("  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                       QStringLiteral("  DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO;"),
                       QStringLiteral("END;")}
        .join(QString());
}

QString technicalReport(const QString& shown, const QString& technical)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + shown + crlf + crlf
        + QStringLiteral("****** Mensagem Técnica ******") + crlf + technical + crlf;
}

}  // namespace est30::errors
