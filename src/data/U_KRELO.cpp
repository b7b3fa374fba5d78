#include "data/U_KRELO.h"

#include "db/Query.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace est30::data {

using est30::db::Query;

QString upperAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString lowerAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

QString GetNomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.setSQL({QStringLiteral("select RAZAO_SOCIAL NOME from KRELO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q.bindFloat(QStringLiteral("empresa"), codigoEmpresa);
    q.Open();
    return upperAscii(q.FieldByName(QStringLiteral("NOME")).AsString());
}

QImage GetLogotipoEmpresa()
{
    try {
        Query q;
        q.setSQL({QStringLiteral("SELECT LOGOTIPO FROM KRELO_FIS.EMPRESA"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = KRELO.PKG_KRELO.GET_EMPRESA")});
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return {};
        QByteArray bytes = q.FieldByName(QStringLiteral("LOGOTIPO")).AsBlob();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "BMP");
        QImage logo = reader.read();  // null when the content is not a bitmap
        // A 32-bit bitmap whose alpha is zero throughout has no alpha (as
        // Windows draws it); read as alpha, the logo would print as nothing.
        if (logo.hasAlphaChannel()) {
            logo = logo.convertToFormat(QImage::Format_ARGB32);
            bool none = true;
            for (int y = 0; none && y < logo.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(logo.constScanLine(y));
                none = std::all_of(line, line + logo.width(), [](QRgb p) { return qAlpha(p) == 0; });
            }
            if (none)
                logo.reinterpretAsFormat(QImage::Format_RGB32);
        }
        return logo;
    } catch (...) {
        return {};
    }
}

QString GetUsuario()
{
    Query q;
    q.setSQL({QStringLiteral("SELECT USER \"USER\" FROM DUAL")});
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

int32_t GetEmpresaAtual()
{
    Query q;
    q.setSQL({QStringLiteral("select KRELO.PKG_KRELO.Get_Empresa EMPRESA from dual")});
    q.Open();
    return q.FieldByName(QStringLiteral("EMPRESA")).AsInteger();
}

double GetDataServidor()
{
    Query q;
    q.setSQL({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

QString SubstituiTexto(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(search, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        from = at + search.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString HabilitaBlocosTexto(const QString& sql, const QStringList& names, bool ativar)
{
    QString s = sql;
    for (const QString& n : names) {
        const QString findStart = ativar ? QStringLiteral("/*%1(R)").arg(n) : QStringLiteral("/*%1(I)*/").arg(n);
        const QString findEnd = ativar ? QStringLiteral("%1(R)*/").arg(n) : QStringLiteral("/*%1(F)*/").arg(n);
        const QString putStart = ativar ? QStringLiteral("/*%1(I)*/").arg(n) : QStringLiteral("/*%1(R)").arg(n);
        const QString putEnd = ativar ? QStringLiteral("/*%1(F)*/").arg(n) : QStringLiteral("%1(R)*/").arg(n);
        for (;;) {
            const qsizetype start = s.indexOf(findStart, 0, Qt::CaseSensitive);
            if (start < 0)
                break;
            const qsizetype end = s.indexOf(findEnd, start + findStart.size(), Qt::CaseSensitive);
            if (end < 0)
                break;
            const qsizetype blockEnd = end + findEnd.size();
            QString block = s.mid(start, blockEnd - start);
            block = SubstituiTexto(block, findStart, putStart);
            block = SubstituiTexto(block, findEnd, putEnd);
            block = ativar ? SubstituiTexto(block, QStringLiteral("::"), QStringLiteral(":"))
                           : SubstituiTexto(block, QStringLiteral(":"), QStringLiteral("::"));
            s = s.left(start) + block + s.mid(blockEnd);
        }
    }
    return s;
}

void HabilitaBlocosSQL(Query& query, const QStringList& names, bool ativar)
{
    query.setText(HabilitaBlocosTexto(query.text(), names, ativar));
}

}  // namespace est30::data
