/*
 * Builds the plain texts of the error window: the check that chooses the accounting path, the two
 * server blocks, and the clipboard report. Line breaks in the report are normalised to CR LF.
 */
#include "errors/ErroTexts.h"

#include <QStringList>

namespace est30::errors {

bool isAccountingFailure(const QString& message)
{
    return message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive);
}

QString gravaInconsistenciaBlock()
{
    // The lines are joined with no separator, so the block is a single line; the call's two
    // leading blanks keep it apart from BEGIN.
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

QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // A CR directly followed by LF is consumed as one break, so "a\r\nb\rc" becomes
            // "a\r\nb\r\nc" and the first break is not doubled.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

bool hasLongRun(const QString& text, qsizetype limit)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        // Any blank or line break resets the count. With the default limit of 1000, the 1001st
        // non-blank character in a row returns true at once.
        if (c.isSpace()) {
            run = 0;
        } else if (++run > limit) {
            return true;
        }
    }
    return false;
}

QString technicalReport(const QString& shown, const QString& technical)
{
    // CR LF throughout: the memo's own lines and the raw text's too.
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + withCrLf(shown) + crlf + crlf
        + QStringLiteral("****** Mensagem Técnica ******") + crlf + withCrLf(technical) + crlf;
}

}  // namespace est30::errors
