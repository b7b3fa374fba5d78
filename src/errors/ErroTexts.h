#pragma once
// The plain texts of the exception window: how an accounting failure is
// recognised, the server blocks it runs, and the technical copy.
#include <QString>

namespace est30::errors {

// The server's online accounting marks its failures with this text
// (case-sensitive: "ctb_online" is an ordinary failure).
bool isAccountingFailure(const QString& message);

// One-line blocks, their lines joined with nothing between them.
QString gravaInconsistenciaBlock();
QString zeraInconsistenciaBlock();

inline const QString kMensagemErroSql = QStringLiteral("select krelo.pkg_erro.mensagem_erro(:1) mensagem from dual");

// The clipboard text: headings, the shown message, the raw text; every entry
// followed by CR LF, and every line break inside an entry (LF, CR, CR LF, a
// text editor's line or paragraph separator) written as CR LF.
QString technicalReport(const QString& shown, const QString& technical);
QString withCrLf(const QString& text);

// True when the text holds a run of more than `limit` characters without a
// blank or a line break (a dump, a quoted blob): Qt's word wrap takes time
// that grows with the square of such a run.
bool hasLongRun(const QString& text, qsizetype limit = 1000);

}  // namespace est30::errors
