#pragma once
// The text logic of the lookup dialogs: a caller's inner query framed between
// marker comments, and the search, ordering and situation lines that replace
// whole lines around those markers. No window here.
#include <QString>
#include <QStringList>

namespace est30::lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

enum class CaseMode { Maiuscula, Minuscula, Identico };
enum class ModoPesquisa { Conteudo, IniciadoPor, FinalizadoPor };

struct Frame {
    QString head;
    QString tail;
};
Frame frameGlobal5();        // "SELECT * FROM (" / ")"
Frame frameGlobal5Report();  // "SELECT T.*  FROM (" / ") T "

// Removes every character of code 32 or lower at both ends.
QString trimControl(const QString& s);
// "name" with inner double quotes doubled (orderings).
QString doubleQuoted(const QString& name);

// Index of the last line containing the marker; 0 when none does.
int marcador(const QStringList& lines, const QString& marker);

// Clears lines and frames the inner query; the order-field line is added only
// when orderField is not empty (the dialogs that have none pass it empty).
void MontarConsulta(QStringList& lines, const QString& inner, const Frame& frame, const QString& orderField = {});
// The predicate of one of the nine operators; the value is trimmed, loses
// any NUL and has its single quotes doubled, so typed or pasted text never
// leaves its string literal.
QString Predicado(const QString& operador, const QString& valor);
// Replaces the search line between the WHERE and ORDER BY markers.
void AplicarPesquisa(QStringList& lines, const QString& coluna, CaseMode modo, const QString& operador, const QString& valor);
// The active/inactive filter line (empty when both are checked).
QString FiltroSituacao(const QString& campoAtivo, bool ativos, bool inativos);
// Replaces everything from the ORDER BY marker on with an ascending ordering.
void AplicarOrdem(QStringList& lines, const QString& campo);
// The WordSearch parameter value of the oldest dialog.
QString PadraoPesquisa(ModoPesquisa modo, const QString& texto);

// The statement text that ordering a free (unframed) statement by a clicked
// field gives: the first "where" and "order by" cut the text, the direction
// alternates through the ASC/DESC comments it leaves behind.
QString ordenarTexto(const QString& statement, const QString& campo);

}  // namespace est30::lookup
