// Oracle's implicit conversions, written so that the converted side is the
// literal or the bind: SQLite evaluates such a call once per statement, and a
// column compared with it can still use its index.
#include "db/sqlite/dialect/Emitted.h"
#include "db/sqlite/dialect/OracleNumber.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace est30::db::sqlite::dialect {

// Doubles every embedded double quote and wraps the result, so a"b becomes "a""b" and keeps its
// exact case.
QString quoteName(const QString& exactName)
{
    QString n = exactName;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

// A quoted identifier always goes through quoteName; an unquoted one is left bare only if it is
// all upper-case letters, digits and underscores and is not an SQLite keyword, so ORDER or Mixed
// come out quoted.
QString quoteIdent(const Ident& id)
{
    if (id.quoted)
        return quoteName(id.name);
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    const QByteArray u = id.name.toUtf8();
    if (plain.match(id.name).hasMatch() && !sqlite3_keyword_check(u.constData(), static_cast<int>(u.size())))
        return id.name;
    return quoteName(id.name);
}

// Doubles embedded single quotes, so O'Brien becomes 'O''Brien'.
QString quoteLiteral(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

// Parenthesizes an operand that binds looser than the caller needs, so a + b placed under * keeps
// its grouping.
QString wrap(const Sql& s, int minPrec)
{
    return s.prec < minPrec ? u'(' + s.text + u')' : s.text;
}

Sql makeSql(QString text, SqlType type, int prec, Sql::Form form)
{
    Sql s;
    s.text = std::move(text);
    s.type = type;
    s.prec = prec;
    s.form = form;
    return s;
}

// A text literal that reads as a number is folded now; anything else textual is converted when the
// statement runs.
Sql toNumber(const Sql& s)
{
    if (s.form == Sql::Form::TextLiteral) {
        // Read now when it is a number; otherwise fail when the statement runs, as Oracle does.
        if (const auto v = parseNumber(s.literal)) {
            // A leading + is dropped, and a negative value is parenthesized so a preceding minus
            // cannot form --. The integer flag needs a whole value written without . or exponent:
            // '42' is integer, '4.0' is not.
            QString text = s.literal.trimmed();
            if (text.startsWith(u'+'))
                text.remove(0, 1);
            Sql n = makeSql(text.startsWith(u'-') ? u'(' + text + u')' : text,
                            SqlType::of(SqlType::Base::Number, isWholeNumber(*v) && !text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive), true), kAtom,
                            Sql::Form::NumberLiteral);
            n.literal = text;
            return n;
        }
    }
    // An unreadable literal, a bind or a text expression goes through ora_to_number, keeping its
    // not-null flag; numbers, dates and other kinds come back unchanged.
    if (s.form == Sql::Form::TextLiteral || s.form == Sql::Form::Param || s.type.isText())
        return makeSql(QStringLiteral("ora_to_number(%1)").arg(s.text), SqlType::of(SqlType::Base::Number, false, s.type.notNull));
    return s;
}

Sql toDate(const Sql& s)
{
    // Same rule as toNumber without the folding: dates and numbers pass through unchanged.
    if (s.form == Sql::Form::TextLiteral || s.form == Sql::Form::Param || s.type.isText())
        return makeSql(QStringLiteral("ora_to_date(%1)").arg(s.text), SqlType::of(SqlType::Base::Date, false, s.type.notNull));
    return s;
}

Sql dateAsText(const Sql& s)
{
    if (!s.type.isDate())
        return s;
    return makeSql(QStringLiteral("ora_date_text(%1)").arg(s.text), SqlType::of(SqlType::Base::Text, false, s.type.notNull));
}

// Gives a value the text form Oracle would show; integers and text come back unchanged.
Sql nativeText(const Sql& s)
{
    if (s.type.isDate())
        return dateAsText(s);
    if (s.type.isNumber() && !s.type.integer) {
        // A number literal is formatted now by numberText and becomes a text literal, so no
        // runtime call is needed.
        if (s.form == Sql::Form::NumberLiteral) {
            bool ok = false;
            const double v = s.literal.toDouble(&ok);
            if (ok) {
                Sql t = makeSql(quoteLiteral(numberText(v)), SqlType::of(SqlType::Base::Text, false, true), kAtom,
                                Sql::Form::TextLiteral);
                t.literal = numberText(v);
                return t;
            }
        }
        return makeSql(QStringLiteral("ora_to_char(%1)").arg(s.text), SqlType::of(SqlType::Base::Text, false, s.type.notNull));
    }
    return s;
}

// Converts only a textish value that does not already have the target's base, toward a number or a
// date target; any other target leaves it alone.
Sql convertLike(const Sql& s, const SqlType& target)
{
    if (target.isNumber() && s.textish() && !s.type.isNumber())
        return toNumber(s);
    if (target.isDate() && s.textish() && !s.type.isDate())
        return toDate(s);
    return s;
}

// The first matching rule wins and at most one side is converted; a number on either side is
// checked before a date.
void harmonize(Sql& a, Sql& b)
{
    if (a.type.isNumber() && b.textish())
        b = toNumber(b);
    else if (b.type.isNumber() && a.textish())
        a = toNumber(a);
    else if (a.type.isDate() && b.textish())
        b = toDate(b);
    else if (b.type.isDate() && a.textish())
        a = toDate(a);
}

}  // namespace est30::db::sqlite::dialect
