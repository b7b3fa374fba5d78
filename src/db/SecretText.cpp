#include "db/SecretText.h"

#include <QRegularExpression>

namespace est30::db {

namespace {

struct Span {
    qsizetype begin;  // the value's first character
    qsizetype end;    // one past its last
};

// Where each password value lies. A key counts at the start of the text or
// of an attribute (after ';', ':' or a space), so "MYPWD=" is not one.
QList<Span> passwordSpans(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("(?:^|[;:\\s])(?:PWD|PASSWORD)\\s*=\\s*"),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<Span> spans;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (;;) {
        const QRegularExpressionMatch m = key.match(text, from);
        if (!m.hasMatch())
            break;
        const qsizetype begin = m.capturedEnd();
        qsizetype end = begin;
        if (end < n && text[end] == QLatin1Char('{')) {
            // Braced: '}}' stands for one '}'.
            ++end;
            while (end < n) {
                if (text[end] == QLatin1Char('}')) {
                    if (end + 1 < n && text[end + 1] == QLatin1Char('}')) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else {
            while (end < n && text[end] != QLatin1Char(';'))
                ++end;
        }
        spans.append({begin, end});
        from = end > begin ? end : begin + 1;
        if (from >= n)
            break;
    }
    return spans;
}

}  // namespace

QString withoutPasswords(const QString& text, const QString& mask)
{
    const QList<Span> spans = passwordSpans(text);
    if (spans.isEmpty())
        return text;
    QString out;
    qsizetype at = 0;
    for (const Span& s : spans) {
        out += QStringView(text).mid(at, s.begin - at);
        out += mask;
        at = s.end;
    }
    out += QStringView(text).mid(at);
    return out;
}

QStringList passwordsIn(const QString& text)
{
    QStringList values;
    for (const Span& s : passwordSpans(text)) {
        QString v = text.mid(s.begin, s.end - s.begin).trimmed();
        if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')) && v.size() >= 2)
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
        if (!v.isEmpty())
            values << v;
    }
    return values;
}

}  // namespace est30::db
