/*
 * Turns an Oracle scalar function call, whose arguments are already written as SQLite fragments,
 * into one SQLite expression together with the SqlType it yields. scalarFunction dispatches on the
 * upper-case name. Short rewrites are inline and longer ones live in the helpers above it. Each
 * rewrite uses a native SQLite function where the arguments allow it and an ora_ function
 * otherwise, converting arguments with toNumber, dateAsText, nativeText or convertLike, and it
 * derives the result's nullability from the arguments. Several helpers overwrite entries of the
 * argument vector in place.
 */
#include "db/sqlite/dialect/ScalarFunctions.h"

#include "db/sqlite/dialect/DateFormat.h"
#include "db/sqlite/dialect/Errors.h"

#include <QSet>

namespace est30::db::sqlite::dialect {

namespace {

using Base = SqlType::Base;

// Raises ORA-00909 unless lo <= count <= hi, both bounds inclusive; for example arity(a, 2, 3)
// rejects one or four arguments.
void arity(const std::vector<Sql>& args, size_t lo, size_t hi)
{
    if (args.size() < lo || args.size() > hi)
        oraError(909, QStringLiteral("invalid number of arguments"));
}

// The result is never marked integer, and it is nullable unless the caller says otherwise.
Sql textResult(const QString& text, bool notNull = false)
{
    return makeSql(text, SqlType::of(Base::Text, false, notNull));
}

// Only a number literal whose text parses as a whole long long above zero passes: "3" does, while
// "0", "-1" and "1.5" do not.
bool positiveIntegerLiteral(const Sql& s)
{
    if (s.form != Sql::Form::NumberLiteral)
        return false;
    bool ok = false;
    const long long v = s.literal.toLongLong(&ok);
    return ok && v > 0;
}

// Joins the written texts of args[from..] with ", ", e.g. "a, b, c".
QString list(const std::vector<Sql>& args, size_t from = 0)
{
    QStringList t;
    for (size_t i = from; i < args.size(); ++i)
        t << args[i].text;
    return t.join(QLatin1String(", "));
}

// DECODE(subject, s1, r1, s2, r2, ..., [default]): an even count means a trailing default. With 6
// arguments, hasDefault is true, pairsEnd is 5, searches sit at 1 and 3, results at 2 and 4, and
// the default at 5. It emits a simple CASE when every search is a literal. Otherwise it emits a
// searched CASE, where a non-literal search is matched with IS so that null matches null.
Sql decode(std::vector<Sql>& a)
{
    arity(a, 3, 255);
    Sql subject = a[0];
    const bool hasDefault = a.size() % 2 == 0;
    const size_t pairsEnd = hasDefault ? a.size() - 1 : a.size();
    // Oracle compares in the type of the first search value.
    if (a[1].type.isNumber() && subject.textish() && !subject.type.isNumber())
        subject = toNumber(subject);
    // Indexes of every value the CASE can return, so that one result type can be chosen over them
    // all.
    std::vector<size_t> results;
    for (size_t i = 2; i < pairsEnd; i += 2)
        results.push_back(i);
    if (hasDefault)
        results.push_back(a.size() - 1);
    // The first result that is neither Unknown nor Null gives the type. The whole is not-null only
    // with a default and with every result not-null, because without a default an unmatched
    // subject yields null.
    SqlType t;
    bool notNull = hasDefault;
    for (size_t i : results) {
        if (t.base == Base::Unknown || t.isNull())
            t = a[i].type;
        notNull = notNull && a[i].type.notNull;
    }
    t.notNull = notNull;
    bool allLiterals = true;
    // Each search is converted to the subject's type. The loop also records whether all searches
    // are text or number literals, which allows the shorter CASE subject WHEN form.
    for (size_t i = 1; i < pairsEnd; i += 2) {
        a[i] = convertLike(a[i], subject.type);
        allLiterals = allLiterals && (a[i].form == Sql::Form::TextLiteral || a[i].form == Sql::Form::NumberLiteral);
    }
    QString text = QStringLiteral("CASE");
    if (allLiterals)
        text += u' ' + subject.text;
    for (size_t i = 1; i < pairsEnd; i += 2) {
        const Sql& search = a[i];
        // Every result is converted to the chosen type t, so all branches agree.
        const QString result = convertLike(a[i + 1], t).text;
        if (allLiterals)
            text += QStringLiteral(" WHEN %1 THEN %2").arg(search.text, result);
        else if (search.form == Sql::Form::Null)
            text += QStringLiteral(" WHEN %1 IS NULL THEN %2").arg(wrap(subject, kAdd), result);
        else if (search.form == Sql::Form::TextLiteral || search.form == Sql::Form::NumberLiteral)
            text += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(wrap(subject, kCompare + 1), search.text, result);
        else  // DECODE matches null with null
            text += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(wrap(subject, kCompare + 1), wrap(search, kCompare + 1), result);
    }
    if (hasDefault)
        text += QLatin1String(" ELSE ") + convertLike(a.back(), t).text;
    return makeSql(text + QLatin1String(" END"), t);
}

// SUBSTR with a literal positive position, and a literal positive length if one is given, uses
// SQLite's own substr. nullif turns an empty result into null, so SUBSTR(name, 2, 3) becomes
// nullif(substr(name, 2, 3), ''). Any other form goes to ora_substr, with the positions converted
// to numbers and a date subject written as text.
Sql substr(std::vector<Sql>& a)
{
    arity(a, 2, 3);
    if (positiveIntegerLiteral(a[1]) && (a.size() == 2 || positiveIntegerLiteral(a[2]))) {
        QString text = QStringLiteral("nullif(substr(%1, %2").arg(nativeText(a[0]).text, a[1].text);
        if (a.size() == 3)
            text += QLatin1String(", ") + a[2].text;
        return textResult(text + QLatin1String("), '')"));
    }
    QString text = QStringLiteral("ora_substr(%1, %2").arg(dateAsText(a[0]).text, toNumber(a[1]).text);
    if (a.size() == 3)
        text += QLatin1String(", ") + toNumber(a[2]).text;
    return textResult(text + u')');
}

// call.op picks ltrim for LEADING, rtrim for TRAILING and trim otherwise. nullif maps an
// all-trimmed result to null.
Sql trim(const Expr& call, std::vector<Sql>& a)
{
    arity(a, 1, 2);
    QString fn = QStringLiteral("trim");
    if (call.op == QLatin1String("LEADING"))
        fn = QStringLiteral("ltrim");
    else if (call.op == QLatin1String("TRAILING"))
        fn = QStringLiteral("rtrim");
    QString inner = nativeText(a[0]).text;
    if (a.size() == 2) {
        // Only a literal trim set is checked for length here; a trim set given by an expression is
        // passed on unchecked.
        if (a[1].form == Sql::Form::TextLiteral && a[1].literal.size() != 1)
            oraError(30001, QStringLiteral("trim set should have only one character"));
        inner += QLatin1String(", ") + nativeText(a[1]).text;
    }
    return textResult(QStringLiteral("nullif(%1(%2), '')").arg(fn, inner));
}

// A text literal with no 9 or 0 is treated as a date format: 'YYYY-MM-DD' is, '999.00' is not.
bool dateFormatLiteral(const Sql& f)
{
    return f.form == Sql::Form::TextLiteral && !f.literal.contains(u'9') && !f.literal.contains(u'0');
}

Sql toChar(std::vector<Sql>& a)
{
    arity(a, 1, 2);
    Sql x = a[0];
    // Without a format, a date becomes its text form, text and null pass unchanged, and anything
    // else goes through ora_to_char.
    if (a.size() == 1) {
        if (x.type.isDate())
            return dateAsText(x);
        if (x.type.isText() || x.form == Sql::Form::Null)
            return x;
        return textResult(QStringLiteral("ora_to_char(%1)").arg(x.text), x.type.notNull);
    }
    const Sql& f = a[1];
    // A literal format containing 9 or 0 is a number format, which is refused.
    if (f.form == Sql::Form::TextLiteral && !dateFormatLiteral(f))
        unsupported(QStringLiteral("TO_CHAR with a number format"));
    if (x.type.isNumber() || x.type.isText())
        unsupported(QStringLiteral("TO_CHAR of a %1 with a format").arg(x.type.isNumber() ? QStringLiteral("number")
                                                                                         : QStringLiteral("text")));
    if (f.form == Sql::Form::TextLiteral)
        formatDate(2451545.0, f.literal);  // an unknown element fails here, as Oracle fails it
    // A value of unknown type is converted with toDate before formatting.
    if (!x.type.isDate())
        x = toDate(x);
    return textResult(QStringLiteral("ora_to_char_date(%1, %2)").arg(x.text, f.text), x.type.notNull);
}

// A date with no format is returned unchanged. A text literal with a literal format naming year,
// month and day is parsed now, with the current date passed for defaults, and becomes a numeric
// constant. Any other literal format is only validated through formatDate before ora_to_date is
// emitted.
Sql toDateCall(std::vector<Sql>& a)
{
    arity(a, 1, 2);
    const Sql& x = a[0];
    if (x.type.isDate() && a.size() == 1)
        return x;
    if (a.size() == 2 && x.form == Sql::Form::TextLiteral && a[1].form == Sql::Form::TextLiteral) {
        const QString f = a[1].literal.toUpper();
        // 'DD-MON-RR' and 'YYYY-MM-DD' are complete; 'HH24:MI' is not.
        const bool complete = (f.contains(QLatin1String("YY")) || f.contains(QLatin1String("RR")))
                              && (f.contains(QLatin1String("MM")) || f.contains(QLatin1String("MON")))
                              && f.contains(QLatin1String("DD"));
        if (complete) {
            const double jd = parseDate(x.literal, a[1].literal, QDate::currentDate());
            // The parsed value is written with ten decimals and marked not-null.
            return makeSql(QString::number(jd, 'f', 10), SqlType::of(Base::Date, false, true));
        }
    }
    if (a.size() == 2 && a[1].form == Sql::Form::TextLiteral)
        formatDate(2451545.0, a[1].literal);
    return makeSql(QStringLiteral("ora_to_date(%1)").arg(list(a)), SqlType::of(Base::Date, false, x.type.notNull));
}

Sql trunc(std::vector<Sql>& a)
{
    arity(a, 1, 2);
    const Sql& x = a[0];
    if (x.type.isDate()) {
        static const QSet<QString> day = {QStringLiteral("DD"), QStringLiteral("DDD"), QStringLiteral("J")};
        // With no format, or with DD, DDD or J, truncation is done inline. The value is shifted by
        // 0.5, truncated and shifted back, so 100.7 gives 101.2, then 101, then 100.5. Every
        // result ends in .5.
        if (a.size() == 1 || (a[1].form == Sql::Form::TextLiteral && day.contains(a[1].literal.toUpper())))
            return makeSql(QStringLiteral("CAST(%1 + 0.5 AS INTEGER) - 0.5").arg(wrap(x, kAdd)),
                           SqlType::of(Base::Date, false, x.type.notNull), kAdd);
        // Any other unit is left to ora_trunc_date, and its result is nullable.
        return makeSql(QStringLiteral("ora_trunc_date(%1, %2)").arg(x.text, a[1].text), SqlType::of(Base::Date));
    }
    const QString args = a.size() == 1 ? toNumber(x).text : toNumber(x).text + QLatin1String(", ") + toNumber(a[1]).text;
    // The result is integer only for one-argument TRUNC of an integer.
    return makeSql(QStringLiteral("ora_trunc(%1)").arg(args), SqlType::of(Base::Number, a.size() == 1 && x.type.integer, x.type.notNull));
}

// It requires exactly n arguments and converts each one to a number in place. The result is
// integer only when keepIntegers holds and every argument is integer, so MOD of two integers stays
// integer. It is not-null only when every argument is.
Sql numeric(const char* sqliteName, std::vector<Sql>& a, size_t n, bool keepIntegers)
{
    arity(a, n, n);
    QStringList t;
    bool integer = keepIntegers;
    bool notNull = true;
    for (Sql& s : a) {
        s = toNumber(s);
        t << s.text;
        integer = integer && s.type.integer;
        notNull = notNull && s.type.notNull;
    }
    return makeSql(QStringLiteral("%1(%2)").arg(QLatin1String(sqliteName), t.join(QLatin1String(", "))),
                   SqlType::of(Base::Number, integer, notNull));
}

// A single argument is returned as is. Otherwise the first argument's type drives every
// conversion, and the result is not-null only when all arguments are.
Sql greatest(const QString& fn, std::vector<Sql>& a)
{
    arity(a, 1, 255);
    if (a.size() == 1)
        return a[0];
    SqlType t = a[0].type;
    for (size_t i = 1; i < a.size(); ++i) {
        // A text first argument compares them all as texts: GREATEST('10', 9)
        // is '9' (SQLite's max() would put any text above any number).
        if (t.isText() && (a[i].type.isNumber() || a[i].type.isDate()))
            a[i] = a[i].type.isDate() ? dateAsText(a[i])
                                      : makeSql(QStringLiteral("ora_to_char(%1)").arg(a[i].text), SqlType::of(Base::Text, false, a[i].type.notNull));
        // Numbers already turned to text above pass through convertLike unchanged in kind, so
        // max() or min() compares them as texts.
        a[i] = convertLike(a[i], t);
        t.notNull = t.notNull && a[i].type.notNull;
    }
    return makeSql(QStringLiteral("%1(%2)").arg(fn == QLatin1String("GREATEST") ? QStringLiteral("max") : QStringLiteral("min"), list(a)), t);
}

}  // namespace

// The header's contract applies. Most branches check arity first, and the result type follows each
// function's own rule below.
Sql scalarFunction(const QString& fn, const Expr& call, std::vector<Sql>& a)
{
    if (fn == QLatin1String("NVL")) {
        arity(a, 2, 2);
        // NVL(NULL, b) is just b.
        if (a[0].form == Sql::Form::Null)
            return a[1];
        const Sql b = convertLike(a[1], a[0].type);
        // The type comes from the first argument unless that is Null or Unknown. The result is
        // not-null when either argument is.
        SqlType t = a[0].type.isNull() || a[0].type.base == Base::Unknown ? b.type : a[0].type;
        t.notNull = a[0].type.notNull || b.type.notNull;
        return makeSql(QStringLiteral("coalesce(%1, %2)").arg(a[0].text, b.text), t);
    }
    if (fn == QLatin1String("NVL2")) {
        arity(a, 3, 3);
        // NVL2 returns a[1] or a[2]. Its type is a[1]'s unless a[1] is Null, and it is not-null
        // only when both are.
        SqlType t = a[1].type.isNull() ? a[2].type : a[1].type;
        t.notNull = a[1].type.notNull && a[2].type.notNull;
        return makeSql(QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                           .arg(wrap(a[0], kAdd), a[1].text, convertLike(a[2], t).text),
                       t);
    }
    if (fn == QLatin1String("COALESCE")) {
        arity(a, 1, 255);
        if (a.size() == 1)
            return a[0];
        // Each later argument is converted to the running type, and a still-Null type adopts the
        // next one's. The result is not-null if any argument is.
        SqlType t = a[0].type;
        for (size_t i = 1; i < a.size(); ++i) {
            a[i] = convertLike(a[i], t);
            if (t.isNull())
                t = a[i].type;
            t.notNull = t.notNull || a[i].type.notNull;
        }
        return makeSql(QStringLiteral("coalesce(%1)").arg(list(a)), t);
    }
    if (fn == QLatin1String("NULLIF")) {
        arity(a, 2, 2);
        // harmonize brings both arguments to a common type. NULLIF can always yield null, so
        // notNull is cleared.
        harmonize(a[0], a[1]);
        SqlType t = a[0].type;
        t.notNull = false;
        return makeSql(QStringLiteral("nullif(%1, %2)").arg(a[0].text, a[1].text), t);
    }
    if (fn == QLatin1String("DECODE"))
        return decode(a);
    if (fn == QLatin1String("LPAD") || fn == QLatin1String("RPAD")) {
        arity(a, 2, 3);
        QString text = QStringLiteral("ora_%1(%2, %3").arg(fn.toLower(), dateAsText(a[0]).text, toNumber(a[1]).text);
        if (a.size() == 3)
            text += QLatin1String(", ") + dateAsText(a[2]).text;
        return textResult(text + u')');
    }
    if (fn == QLatin1String("SUBSTR"))
        return substr(a);
    if (fn == QLatin1String("INSTR")) {
        arity(a, 2, 4);
        // The two-argument form uses SQLite's instr on native text; a start position or an
        // occurrence needs ora_instr.
        if (a.size() == 2)
            return makeSql(QStringLiteral("instr(%1, %2)").arg(nativeText(a[0]).text, nativeText(a[1]).text),
                           SqlType::of(Base::Number, true));
        QString text = QStringLiteral("ora_instr(%1, %2").arg(dateAsText(a[0]).text, dateAsText(a[1]).text);
        for (size_t i = 2; i < a.size(); ++i)
            text += QLatin1String(", ") + toNumber(a[i]).text;
        return makeSql(text + u')', SqlType::of(Base::Number, true));
    }
    if (fn == QLatin1String("LENGTH")) {
        arity(a, 1, 1);
        // nullif makes the length of '' null, as Oracle's LENGTH of null is null.
        return makeSql(QStringLiteral("length(nullif(%1, ''))").arg(nativeText(a[0]).text), SqlType::of(Base::Number, true));
    }
    if (fn == QLatin1String("UPPER") || fn == QLatin1String("LOWER") || fn == QLatin1String("INITCAP")) {
        arity(a, 1, 1);
        return textResult(QStringLiteral("ora_%1(%2)").arg(fn.toLower(), dateAsText(a[0]).text), a[0].type.notNull);
    }
    if (fn == QLatin1String("TRIM"))
        return trim(call, a);
    if (fn == QLatin1String("LTRIM") || fn == QLatin1String("RTRIM")) {
        arity(a, 1, 2);
        QString inner = nativeText(a[0]).text;
        if (a.size() == 2)
            inner += QLatin1String(", ") + nativeText(a[1]).text;
        return textResult(QStringLiteral("nullif(%1(%2), '')").arg(fn.toLower(), inner));
    }
    if (fn == QLatin1String("REPLACE")) {
        arity(a, 2, 3);
        QStringList t;
        for (const Sql& s : a)
            t << dateAsText(s).text;
        return textResult(QStringLiteral("ora_replace(%1)").arg(t.join(QLatin1String(", "))));
    }
    if (fn == QLatin1String("CONCAT")) {
        arity(a, 2, 2);
        return concatenate(a);
    }
    if (fn == QLatin1String("TO_CHAR"))
        return toChar(a);
    if (fn == QLatin1String("TO_DATE"))
        return toDateCall(a);
    if (fn == QLatin1String("TO_NUMBER")) {
        // A format is refused as unsupported before the arity check, so TO_NUMBER(x, fmt) names
        // the missing feature instead of reporting ORA-00909.
        if (a.size() > 1)
            unsupported(QStringLiteral("TO_NUMBER with a format"));
        arity(a, 1, 1);
        if (a[0].type.isNumber())
            return a[0];
        return makeSql(QStringLiteral("ora_to_number(%1)").arg(a[0].text), SqlType::of(Base::Number, false, a[0].type.notNull));
    }
    if (fn == QLatin1String("TRUNC"))
        return trunc(a);
    if (fn == QLatin1String("ROUND")) {
        arity(a, 1, 2);
        if (a[0].type.isDate())
            unsupported(QStringLiteral("ROUND of a date"));
        return numeric("ora_round", a, a.size(), false);
    }
    if (fn == QLatin1String("ABS"))
        return numeric("abs", a, 1, true);
    if (fn == QLatin1String("SIGN")) {
        // sign() returns only -1, 0 or 1, so the result is marked integer whatever the argument.
        Sql s = numeric("sign", a, 1, false);
        s.type.integer = true;
        return s;
    }
    if (fn == QLatin1String("FLOOR"))
        return numeric("floor", a, 1, false);
    if (fn == QLatin1String("CEIL"))
        return numeric("ceil", a, 1, false);
    if (fn == QLatin1String("SQRT"))
        return numeric("ora_sqrt", a, 1, false);
    if (fn == QLatin1String("EXP"))
        return numeric("ora_exp", a, 1, false);
    if (fn == QLatin1String("LN"))
        return numeric("ora_ln", a, 1, false);
    if (fn == QLatin1String("POWER"))
        return numeric("ora_power", a, 2, false);
    if (fn == QLatin1String("MOD"))
        return numeric("ora_mod", a, 2, true);
    if (fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST"))
        return greatest(fn, a);
    if (fn == QLatin1String("ADD_MONTHS")) {
        arity(a, 2, 2);
        return makeSql(QStringLiteral("ora_add_months(%1, %2)").arg(toDate(a[0]).text, toNumber(a[1]).text), SqlType::of(Base::Date));
    }
    if (fn == QLatin1String("LAST_DAY")) {
        arity(a, 1, 1);
        return makeSql(QStringLiteral("ora_last_day(%1)").arg(toDate(a[0]).text), SqlType::of(Base::Date));
    }
    // These Oracle functions exist but have no rewrite here; they raise unsupported with their
    // name. Any other name raises ORA-00904.
    static const QSet<QString> known = {
        QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_INSTR"),
        QStringLiteral("REGEXP_COUNT"),  QStringLiteral("LISTAGG"),        QStringLiteral("SYS_CONTEXT"),
        QStringLiteral("SYS_GUID"),      QStringLiteral("USERENV"),        QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("NEXT_DAY"),      QStringLiteral("TO_TIMESTAMP"),   QStringLiteral("NUMTODSINTERVAL"),
        QStringLiteral("NUMTOYMINTERVAL"), QStringLiteral("STDDEV"),       QStringLiteral("VARIANCE"),
        QStringLiteral("MEDIAN"),        QStringLiteral("PERCENTILE_CONT"), QStringLiteral("PERCENTILE_DISC"),
        QStringLiteral("RATIO_TO_REPORT"), QStringLiteral("CHR"),          QStringLiteral("ASCII"),
        QStringLiteral("TRANSLATE"),     QStringLiteral("SOUNDEX"),        QStringLiteral("DUMP"),
        QStringLiteral("VSIZE"),         QStringLiteral("NLS_UPPER"),      QStringLiteral("NLS_LOWER"),
        QStringLiteral("RAWTOHEX"),      QStringLiteral("HEXTORAW"),       QStringLiteral("TO_CLOB"),
        QStringLiteral("EMPTY_BLOB"),    QStringLiteral("EMPTY_CLOB"),     QStringLiteral("ORA_HASH"),
        QStringLiteral("STANDARD_HASH"), QStringLiteral("WM_CONCAT"),      QStringLiteral("XMLAGG"),
        QStringLiteral("XMLELEMENT"),    QStringLiteral("COLLECT"),        QStringLiteral("CORR"),
        QStringLiteral("COVAR_POP"),     QStringLiteral("BITAND"),         QStringLiteral("LNNVL"),
        QStringLiteral("NANVL"),         QStringLiteral("FROM_TZ"),        QStringLiteral("SUBSTRB"),
        QStringLiteral("LENGTHB"),       QStringLiteral("INSTRB"),         QStringLiteral("TO_NCHAR"),
        QStringLiteral("UNISTR"),        QStringLiteral("ASCIISTR"),       QStringLiteral("COMPOSE"),
        QStringLiteral("SYS_EXTRACT_UTC"), QStringLiteral("NEW_TIME"),     QStringLiteral("ROUND_TIES_TO_EVEN"),
    };
    if (known.contains(fn))
        unsupported(QStringLiteral("function %1").arg(fn));
    oraError(904, QStringLiteral("\"%1\": invalid identifier").arg(fn));
}

}  // namespace est30::db::sqlite::dialect
