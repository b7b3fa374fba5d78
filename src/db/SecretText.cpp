#include "db/SecretText.h"

namespace est30::db {

namespace {

struct Span {
    qsizetype begin;  // the value's first character
    qsizetype end;    // one past its last
};

qsizetype skipSpaces(const QString& s, qsizetype i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

// Where a PWD or PASSWORD key starting at i ends with its '=' (and the
// spaces after it); -1 when none starts there. Plain scanning: the host is
// checked under valgrind, which cannot follow a regular expression's JIT.
qsizetype afterKey(const QString& text, qsizetype i)
{
    const qsizetype n = text.size();
    if (i > 0) {
        const QChar before = text[i - 1];
        if (before != QLatin1Char(';') && before != QLatin1Char(':') && !before.isSpace())
            return -1;
    }
    for (QLatin1StringView key : {QLatin1StringView("PASSWORD"), QLatin1StringView("PWD")}) {
        if (QStringView(text).mid(i, key.size()).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype j = skipSpaces(text, i + key.size());
        if (j >= n || text[j] != QLatin1Char('='))
            return -1;
        return skipSpaces(text, j + 1);
    }
    return -1;
}

// Where each password value lies. A key counts at the start of the text or
// of an attribute (after ';', ':' or a space), so "MYPWD=" is not one.
QList<Span> passwordSpans(const QString& text)
{
    QList<Span> spans;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype begin = afterKey(text, i);
        if (begin < 0)
            continue;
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
        i = end > begin ? end - 1 : begin - 1;  // the loop steps past the value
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

namespace {

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Whether the word w stands at i, case aside, as a word of its own.
bool wordAt(const QString& s, qsizetype i, QLatin1StringView w)
{
    return i >= 0 && QStringView(s).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
           (i == 0 || !wordChar(s[i - 1])) && (i + w.size() >= s.size() || !wordChar(s[i + w.size()]));
}

}  // namespace

QStringList identifiedByPasswords(const QString& sql)
{
    static constexpr QLatin1StringView identified("IDENTIFIED");
    QStringList values;
    const qsizetype n = sql.size();
    for (qsizetype i = sql.indexOf(identified, 0, Qt::CaseInsensitive); i >= 0;
         i = sql.indexOf(identified, i + 1, Qt::CaseInsensitive)) {
        if (!wordAt(sql, i, identified))
            continue;
        qsizetype j = skipSpaces(sql, i + identified.size());
        if (!wordAt(sql, j, QLatin1StringView("BY")))
            continue;
        j = skipSpaces(sql, j + 2);
        QString value;
        if (j < n && sql[j] == QLatin1Char('"')) {
            // Quoted: anything up to the closing quote, or the end.
            const qsizetype close = sql.indexOf(QLatin1Char('"'), j + 1);
            value = sql.mid(j + 1, (close < 0 ? n : close) - j - 1);
        } else {
            // As an unquoted password runs, and somewhat further.
            qsizetype end = j;
            while (end < n && !sql[end].isSpace() && sql[end] != QLatin1Char(';') && sql[end] != QLatin1Char(','))
                ++end;
            value = sql.mid(j, end - j);
        }
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

QString withoutStatementPasswords(const QString& message, const QString& sql)
{
    if (!sql.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive))
        return message;
    QString out = message;
    for (const QString& value : identifiedByPasswords(sql))
        out.replace(value, QStringLiteral("***"));
    return out;
}

}  // namespace est30::db
