/*
 * Server lookups, each opening its own Query and reading one named field of the result. The logo
 * lookup checks the blob's BMP header against its length before decoding it, then repairs an
 * all-zero alpha channel. The text helpers do ASCII-only case conversion and non-overlapping
 * replacement. The optional-block toggler rewrites marker comments in SQL text and doubles or
 * halves colons inside each toggled block.
 */
#include "data/U_KRELO.h"

#include "db/Query.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace est30::data {

using est30::db::Query;

namespace {

// Reads size bytes at offset at as little-endian, starting from the most significant byte; the
// bytes 36 00 00 00 give 0x36, which is 54.
quint32 le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Qt's reader takes a cut-off bitmap and leaves the rows it could not read
// as they were in memory, so a truncated logo would print whatever the heap
// held. A bitmap shorter than its own header says is no bitmap.
bool bitmapIsWhole(const QByteArray& b)
{
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    // In the BMP file header, offset 10 holds where the pixel data starts and offset 14 the size
    // of the info header, which selects the layout read below.
    const qint64 offBits = le(b, 10, 4), headerSize = le(b, 14, 4);
    qint64 width = 0, height = 0, bpp = 0, compression = 0, imageSize = 0;
    // A 12-byte core header has 16-bit width and height and no compression field, so compression
    // stays 0.
    if (headerSize == 12) {
        width = le(b, 18, 2);
        height = le(b, 20, 2);
        bpp = le(b, 24, 2);
    } else if (headerSize >= 40 && b.size() >= 38) {
        // Signed, because a negative height marks top-down rows; std::abs below counts the rows
        // either way.
        width = qint32(le(b, 18, 4));
        height = qint32(le(b, 22, 4));
        bpp = le(b, 28, 2);
        compression = le(b, 30, 4);
        imageSize = le(b, 34, 4);
    } else {
        return false;
    }
    if (width <= 0 || height == 0)
        return false;
    switch (compression) {
    case 0:  // rows as they are
    case 3:  // bit fields
    case 6:
        // Rows are padded to 4 bytes. Width 10 at 24 bpp gives (240+31)/32*4 = 32 bytes per row,
        // so a height of -5 needs offBits+160 bytes.
        return b.size() >= offBits + (width * bpp + 31) / 32 * 4 * std::abs(height);
    case 1:  // run lengths: only the header's size of the runs tells
    case 2:
        // A header image size of 0 requires no more than offBits.
        return b.size() >= offBits + imageSize;
    default:
        return false;
    }
}

}  // namespace

QString upperAscii(const QString& s)
{
    QString r = s;
    // Only a-z change; accented letters stay as they are.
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
    // A non-positive code returns before any query runs.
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
        if (!bitmapIsWhole(bytes))
            return {};
        // The reader is told the format is BMP, whatever the bytes hold.
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "BMP");
        QImage logo = reader.read();  // null when the content is not a bitmap
        // A 32-bit bitmap whose alpha is zero throughout has no alpha (as
        // Windows draws it); read as alpha, the logo would print as nothing.
        if (logo.hasAlphaChannel()) {
            // Converted so that each scan line can be read as QRgb values in one known layout.
            logo = logo.convertToFormat(QImage::Format_ARGB32);
            bool none = true;
            // Stops at the first row that holds any non-zero alpha.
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
    // The quoted alias keeps the column name exactly "Data", as FieldByName asks for it.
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
        // The search resumes after the replaced match, so SubstituiTexto("aaa", "aa", "b") gives
        // "ba".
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
        // Each pass rewrites one block's markers so they no longer match, and the search starts
        // again from the beginning of the text.
        for (;;) {
            const qsizetype start = s.indexOf(findStart, 0, Qt::CaseSensitive);
            if (start < 0)
                break;
            const qsizetype end = s.indexOf(findEnd, start + findStart.size(), Qt::CaseSensitive);
            // A start marker without its end stops the work for that name; the text after it is
            // left as it was.
            if (end < 0)
                break;
            const qsizetype blockEnd = end + findEnd.size();
            QString block = s.mid(start, blockEnd - start);
            block = SubstituiTexto(block, findStart, putStart);
            block = SubstituiTexto(block, findEnd, putEnd);
            // Deactivating doubles every colon in the block and activating halves every "::", so
            // "A = :X" turned off becomes "A = ::X" and turned on again comes back as it was.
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
