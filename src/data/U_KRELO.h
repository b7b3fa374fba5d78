#pragma once
// The family's shared server helpers and the optional-block editor for SQL
// texts. Each lookup runs one statement on "Data_Base" with a query of its own.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace est30::db {
class Query;
}

namespace est30::data {

// The company's legal name in upper case (a-z only); "<Todas>" for 0 or less,
// without asking the server; empty for an unknown code.
QString GetNomeEmpresa(double codigoEmpresa);
// The current company's logo, or a null image on any failure (no message).
QImage GetLogotipoEmpresa();
QString GetUsuario();
// 0 when the session has no current company.
int32_t GetEmpresaAtual();
// The server clock as a Julian day number.
double GetDataServidor();

// Every occurrence of search replaced, scanning left to right; the
// replacement is never scanned again. An empty search changes nothing.
QString SubstituiTexto(const QString& text, const QString& search, const QString& replacement);

// Switches the named optional blocks of the query's statement on (ativar) or
// off; writes the text back, which closes the query and rebuilds its
// parameters (values of surviving parameters are kept).
void HabilitaBlocosSQL(est30::db::Query& query, const QStringList& names, bool ativar);
// The same on plain text.
QString HabilitaBlocosTexto(const QString& sql, const QStringList& names, bool ativar);

// Upper case limited to a-z, as the family's routines convert.
QString upperAscii(const QString& s);
QString lowerAscii(const QString& s);

}  // namespace est30::data
