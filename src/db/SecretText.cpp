#include "db/SecretText.h"

#include <algorithm>
#include <utility>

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

// What may stand before a key: the text's separators (';', ':', a space),
// a message's quotes and brackets around a string that starts with the key,
// an option's '=' or dashes (--db=PWD=..., --password=...). Not a letter, a
// digit, '_' or '/': "MYPWD=", "EST30_PASSWORD", a folder "pwd=1" are no keys.
bool startsAttribute(QChar before)
{
    static constexpr QLatin1StringView marks(";:=-\"'([{,&?");
    return before.isSpace() || marks.contains(before);
}

// Where a PWD or PASSWORD key starting at i ends with its '=' (and the
// spaces after it); -1 when none starts there. Plain scanning: the host is
// checked under valgrind, which cannot follow a regular expression's JIT.
qsizetype afterKey(const QString& text, qsizetype i)
{
    const qsizetype n = text.size();
    if (i > 0 && !startsAttribute(text[i - 1]))
        return -1;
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
        if (end < n && (text[end] == QLatin1Char('{') || text[end] == QLatin1Char('"') || text[end] == QLatin1Char('\''))) {
            // Braced ('}}' stands for one '}') or quoted as some drivers take
            // it (a doubled quote stands for one): its ';' are the password's.
            const QChar close = text[end] == QLatin1Char('{') ? QLatin1Char('}') : text[end];
            ++end;
            while (end < n) {
                if (text[end] == close) {
                    if (end + 1 < n && text[end + 1] == close) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        // Up to the attribute's end: what a driver may still read as the
        // password after a closing brace or quote goes with it.
        while (end < n && text[end] != QLatin1Char(';'))
            ++end;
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
        for (const auto& [open, close] : {std::pair{u'{', u'}'}, std::pair{u'"', u'"'}, std::pair{u'\'', u'\''}}) {
            if (v.size() >= 2 && v.startsWith(QChar(open)) && v.endsWith(QChar(close))) {
                v = v.mid(1, v.size() - 2).replace(QString(2, QChar(close)), QString(QChar(close)));
                break;
            }
        }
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

// Past the blanks and comments (/* ... */, -- to the line's end) at i: a
// server takes them between the words as it takes spaces.
qsizetype skipBlanks(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    for (;;) {
        i = skipSpaces(s, i);
        if (i + 1 < n && s[i] == QLatin1Char('/') && s[i + 1] == QLatin1Char('*')) {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (i + 1 < n && s[i] == QLatin1Char('-') && s[i + 1] == QLatin1Char('-')) {
            const qsizetype eol = s.indexOf(QLatin1Char('\n'), i + 2);
            i = eol < 0 ? n : eol + 1;
        } else {
            return i;
        }
    }
}

bool isQuote(const QString& s, qsizetype i)
{
    return i < s.size() && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''));
}

// The password written at j, added to values, and where it ends. Quoted
// ("..." or '...', a doubled quote standing for one; up to the end when never
// closed): as written and, where it differs, as meant. Unquoted: as such a
// password runs, and somewhat further.
qsizetype takePassword(const QString& sql, qsizetype j, QStringList& values)
{
    const qsizetype n = sql.size();
    if (isQuote(sql, j)) {
        const QChar quote = sql[j];
        qsizetype k = j + 1;
        while (k < n) {
            if (sql[k] == quote) {
                if (k + 1 < n && sql[k + 1] == quote) {
                    k += 2;
                    continue;
                }
                break;
            }
            ++k;
        }
        const QString written = sql.mid(j + 1, k - j - 1);
        const QString meant = QString(written).replace(QString(2, quote), QString(quote));
        for (const QString& v : {written, meant})
            if (!v.isEmpty() && !values.contains(v))
                values << v;
        return k < n ? k + 1 : n;
    }
    qsizetype end = j;
    while (end < n && !sql[end].isSpace() && sql[end] != QLatin1Char(';') && sql[end] != QLatin1Char(','))
        ++end;
    const QString v = sql.mid(j, end - j);
    if (!v.isEmpty() && !values.contains(v))
        values << v;
    return end;
}

}  // namespace

QStringList identifiedByPasswords(const QString& sql)
{
    static constexpr QLatin1StringView identified("IDENTIFIED");
    QStringList values;
    for (qsizetype i = sql.indexOf(identified, 0, Qt::CaseInsensitive); i >= 0;
         i = sql.indexOf(identified, i + 1, Qt::CaseInsensitive)) {
        if (!wordAt(sql, i, identified))
            continue;
        qsizetype j = skipBlanks(sql, i + identified.size());
        // A comment or a quote never closed takes the rest of the text, and
        // every later IDENTIFIED with it: the scan ends there, once.
        if (j >= sql.size())
            break;
        if (!wordAt(sql, j, QLatin1StringView("BY")))
            continue;
        j = skipBlanks(sql, j + 2);
        // IDENTIFIED BY VALUES 'verifier' gives the stored hash instead.
        if (wordAt(sql, j, QLatin1StringView("VALUES"))) {
            const qsizetype k = skipBlanks(sql, j + 6);
            if (isQuote(sql, k))
                j = k;
        }
        j = takePassword(sql, j, values);
        // ALTER USER u IDENTIFIED BY new REPLACE old: the old one too.
        j = skipBlanks(sql, j);
        if (wordAt(sql, j, QLatin1StringView("REPLACE")))
            j = takePassword(sql, skipBlanks(sql, j + 7), values);
        if (j >= sql.size())
            break;
    }
    return values;
}

QString withoutStatementPasswords(const QString& message, const QString& sql)
{
    if (!sql.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive))
        return message;
    // The longest first: a password inside another would leave the other's rest.
    QStringList values = identifiedByPasswords(sql);
    std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = message;
    for (const QString& value : std::as_const(values))
        out.replace(value, QStringLiteral("***"));
    return out;
}

}  // namespace est30::db
