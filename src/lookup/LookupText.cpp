/*
 * Builds and edits lookup statements held as lists of lines. MontarConsulta lays out the frame
 * head, the inner query, the frame tail, the WHERE marker, the ORDER BY marker and an optional
 * order line. AplicarPesquisa and AplicarOrdem find the markers with marcador and replace the
 * lines around them, so both markers must stay present, WHERE before ORDER BY. Predicado and
 * PadraoPesquisa shape typed text into LIKE patterns or comparison literals. ordenarTexto instead
 * cuts and rebuilds a free statement as one text.
 */
#include "lookup/LookupText.h"

#include "data/U_KRELO.h"

namespace est30::lookup {

using est30::data::lowerAscii;
using est30::data::upperAscii;

Frame frameGlobal5()
{
    return {QStringLiteral("SELECT * FROM ("), QStringLiteral(")")};
}

Frame frameGlobal5Report()
{
    return {QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T ")};
}

QString trimControl(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // Example: "\t abc \r\n" becomes "abc". Code 32 or lower covers space, tab, CR, LF and the
    // other control characters.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString doubleQuoted(const QString& name)
{
    QString n = name;
    // Example: a"b becomes "a""b".
    n.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

int marcador(const QStringList& lines, const QString& marker)
{
    int found = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(marker, Qt::CaseSensitive))
            found = i;
    return found;
}

void MontarConsulta(QStringList& lines, const QString& inner, const Frame& frame, const QString& orderField)
{
    lines.clear();
    // Five lines result: the WHERE marker at index 3 and the ORDER BY marker at index 4, with the
    // order line at 5 when given.
    lines << frame.head << inner << frame.tail << kWhereMarker << kOrderMarker;
    if (!orderField.isEmpty())
        lines << QStringLiteral("ORDER BY \"") + trimControl(orderField) + QLatin1Char('"');
}

QString Predicado(const QString& operador, const QString& valor)
{
    QString w = trimControl(valor);
    // A pasted NUL would end the statement's text inside the literal.
    w.remove(QChar(u'\0'));
    // Example: O'Brien with "Contendo" gives LIKE '%O''Brien%' with a trailing space.
    w.replace(QLatin1String("'"), QLatin1String("''"));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + w + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + w + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + w + QStringLiteral("' ");
    // Any other operator text goes in front of the literal as it stands, e.g. "=" with 5 gives =
    // '5' .
    return operador + QStringLiteral(" '") + w + QStringLiteral("' ");
}

void AplicarPesquisa(QStringList& lines, const QString& coluna, CaseMode modo, const QString& operador, const QString& valor)
{
    const int w = marcador(lines, kWhereMarker);
    const int o = marcador(lines, kOrderMarker);
    // Removes o - w lines starting at w: the WHERE marker and any earlier search line, stopping
    // before the ORDER BY marker. Example: markers at 3 and 5 remove two lines at 3, then the
    // marker and the new search line are inserted back at 3 and 4.
    for (int k = 0; k < o - w; ++k)
        lines.removeAt(w);
    const QString quoted = QLatin1Char('"') + coluna + QLatin1Char('"');
    QString expr;
    QString value;
    switch (modo) {
    case CaseMode::Maiuscula:
        // The column and the value are folded the same way, so the comparison ignores case.
        expr = QStringLiteral("Upper(") + quoted + QLatin1Char(')');
        value = upperAscii(valor);
        break;
    case CaseMode::Minuscula:
        expr = QStringLiteral("Lower(") + quoted + QLatin1Char(')');
        value = lowerAscii(valor);
        break;
    case CaseMode::Identico:
        expr = quoted;
        value = valor;
        break;
    }
    lines.insert(w, kWhereMarker);
    lines.insert(w + 1, QStringLiteral("WHERE ") + expr + QLatin1Char(' ') + Predicado(operador, value));
}

QString FiltroSituacao(const QString& campoAtivo, bool ativos, bool inativos)
{
    if (ativos && !inativos)
        return QStringLiteral(" AND ") + campoAtivo + QStringLiteral(" = 1 ");
    if (inativos && !ativos)
        return QStringLiteral(" AND ") + campoAtivo + QStringLiteral(" = 0 ");
    // Both boxes checked, or neither, gives no filter.
    return {};
}

void AplicarOrdem(QStringList& lines, const QString& campo)
{
    const int o = marcador(lines, kOrderMarker);
    // Drops the ORDER BY marker line and everything after it. When no marker is found o is 0, so
    // every line is removed before the marker and the order line are appended.
    while (lines.size() > o)
        lines.removeLast();
    lines << kOrderMarker << QStringLiteral("ORDER BY ") + doubleQuoted(campo);
}

QString PadraoPesquisa(ModoPesquisa modo, const QString& texto)
{
    // Example: IniciadoPor with " abc" gives "ABC%", since the text is uppercased and then
    // trimmed.
    const QString u = trimControl(upperAscii(texto));
    switch (modo) {
    case ModoPesquisa::Conteudo: return QLatin1Char('%') + u + QLatin1Char('%');
    case ModoPesquisa::IniciadoPor: return u + QLatin1Char('%');
    case ModoPesquisa::FinalizadoPor: return QLatin1Char('%') + u;
    }
    // Reached only for a value outside the enum's three cases.
    return u;
}

QString ordenarTexto(const QString& s, const QString& campo)
{
    // Positions found in the lowercased copy index the original text, so cutting s by them relies
    // on lowerAscii keeping the length.
    const QString lower = lowerAscii(s);
    // 1-based positions, 0 when absent, as the cut below counts them.
    const qsizetype w = lower.indexOf(QLatin1String("where")) + 1;
    const qsizetype o = lower.indexOf(QLatin1String("order by")) + 1;
    // The text is taken to end in a two-character line break; end stops before it.
    const qsizetype end = s.size() - 2;  // without the final line break
    // Example: for "select * from t where a=1 order by b" plus CR LF, w is 17 and o is 27. base
    // becomes "select * from t ", condicao "a=1 " and ordemAntiga "b".
    auto part = [&](qsizetype from1, qsizetype to0) {  // from 1-based position up to 0-based end (exclusive)
        const qsizetype from0 = from1 - 1;
        return to0 > from0 ? s.mid(from0, to0 - from0) : QString();
    };
    QString base, condicao, ordemAntiga;
    if (w > 0 && o == 0) {
        base = s.left(w - 1);
        condicao = part(w + 6, end);
    } else if (w == 0 && o > 0) {
        base = s.left(o - 1);
        ordemAntiga = part(o + 9, end);
    } else if (w > 0 && o > 0) {
        base = s.left(w - 1);
        condicao = part(w + 6, o - 1);
        ordemAntiga = part(o + 9, end);
    } else {
        base = s;
    }
    QString novo = base;
    if (!condicao.isEmpty())
        novo += QStringLiteral(" where ") + trimControl(condicao);
    const QString q = doubleQuoted(campo);
    // The first click orders ASC and leaves the ASC comment behind. The next click finds that
    // comment and gives DESC. A third click finds no ASC comment and gives ASC again.
    const QString direcao = s.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"), Qt::CaseSensitive)
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : QStringLiteral(" ASC /* ORDER ASC */");
    // When the old ordering is exactly the quoted field with no direction, the new text has no
    // ordering at all.
    if (ordemAntiga != q)
        novo += QStringLiteral(" order by ") + q + direcao;
    return novo;
}

}  // namespace est30::lookup
