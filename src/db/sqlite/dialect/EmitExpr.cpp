// Operators and predicates with Oracle's results: || skipping nulls and
// binding like +, exact division, dates plus days, and the implicit
// conversions Oracle makes when a text meets a number or a date.
#include "db/sqlite/dialect/DateFormat.h"
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/OracleNumber.h"

#include <cmath>

namespace est30::db::sqlite::dialect {

namespace {

using Base = SqlType::Base;

// Turns a tree such as (a || b) || c into the list a, b, c, so concatenate sees every operand at
// once and can skip all the nulls.
void flattenConcat(const Expr& e, std::vector<const Expr*>& out)
{
    if (e.kind == Expr::Kind::Binary && e.op == QLatin1String("||")) {
        flattenConcat(*e.args[0], out);
        flattenConcat(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

// Date minus date is a number of days; a date on the left, or on either side of +, gives a date;
// otherwise a number, unknown if either side is unknown. The integer flag needs both sides integer
// and a number result.
Sql arithmetic(const QString& op, Sql a, Sql b)
{
    const bool unknown = a.type.base == Base::Unknown || b.type.base == Base::Unknown;
    SqlType t = SqlType::of(Base::Number, a.type.integer && b.type.integer, a.type.notNull && b.type.notNull);
    if (op == QLatin1String("-") && a.type.isDate() && b.type.isDate())
        t.base = Base::Number;
    else if (a.type.isDate() || (b.type.isDate() && op == QLatin1String("+")))
        t.base = Base::Date;
    else if (unknown)
        t.base = Base::Unknown;
    if (t.base == Base::Date || t.base == Base::Unknown)
        t.integer = false;
    // Text literals fold to numbers now; other text and binds get ora_to_number.
    if (!a.type.isDate())
        a = toNumber(a);
    if (!b.type.isDate())
        b = toNumber(b);
    if (op == QLatin1String("-") && a.type.isDate() && b.type.isDate()) {
        // A DATE holds whole seconds, so their difference does too; a Julian
        // day near 2.46E6 carries about 4E-5 s of binary noise, which
        // (D2 - D1) * 86400 would show as 0.999994575977325 for one second.
        return makeSql(QStringLiteral("round((%1 - %2) * 86400) / 86400.0").arg(wrap(a, kAdd), wrap(b, kAdd + 1)), t, kMul);
    }
    // The right operand binds one level tighter, so a - (b - c) keeps its parentheses while (a -
    // b) - c needs none; every operator but * binds at the additive level.
    const int prec = op == QLatin1String("*") ? kMul : kAdd;
    return makeSql(wrap(a, prec) + u' ' + op + u' ' + wrap(b, prec + 1), t, prec);
}

// Oracle's division is exact, while SQLite truncates when both operands are integers; the result
// is never marked integer.
Sql division(Sql a, Sql b)
{
    a = toNumber(a);
    b = toNumber(b);
    const SqlType t = SqlType::of(Base::Number, false, a.type.notNull && b.type.notNull);
    if (b.form == Sql::Form::NumberLiteral) {
        bool ok = false;
        const double v = b.literal.toDouble(&ok);
        if (ok && v != 0) {
            // A literal divisor: SQLite's own division, made exact by a real operand.
            QString d = b.literal;
            // 7 / 2 is written 7 / 2.0, which gives 3.5; a negative divisor is parenthesized, as
            // in x / (-2.0). A zero or unreadable literal falls through to ora_div.
            if (!d.contains(u'.') && !d.contains(u'e', Qt::CaseInsensitive))
                d += QLatin1String(".0");
            if (d.startsWith(u'-'))
                d = u'(' + d + u')';
            return makeSql(wrap(a, kMul) + QLatin1String(" / ") + d, t, kMul);
        }
    }
    return makeSql(QStringLiteral("ora_div(%1, %2)").arg(a.text, b.text), t);
}

}  // namespace

// Null literals and null-typed parts are dropped; every other part takes its Oracle text form
// through nativeText.
Sql concatenate(const std::vector<Sql>& parts)
{
    std::vector<Sql> ops;
    bool anyNotNull = false;
    for (const Sql& p : parts) {
        if (p.form == Sql::Form::Null || p.type.isNull())
            continue;  // Oracle's || skips nulls
        ops.push_back(nativeText(p));
        anyNotNull = anyNotNull || ops.back().type.notNull;
    }
    if (ops.empty())
        return makeSql(QStringLiteral("NULL"), SqlType::of(Base::Null), kAtom, Sql::Form::Null);
    // A lone text operand needs no concatenation; a lone non-text one still goes through
    // ora_concat.
    if (ops.size() == 1 && ops[0].type.isText())
        return ops[0];
    if (anyNotNull && ops.size() > 1) {
        // Never null: SQLite's own || over coalesced operands.
        QStringList pieces;
        for (const Sql& o : ops)
            pieces << (o.type.notNull ? wrap(o, kUnary) : QStringLiteral("coalesce(%1, '')").arg(o.text));
        return makeSql(pieces.join(QLatin1String(" || ")), SqlType::of(Base::Text, false, true), kConcat);
    }
    QStringList args;
    for (const Sql& o : ops)
        args << o.text;
    // When no operand is known to be non-null, the result may be null and ora_concat is used.
    return makeSql(QStringLiteral("ora_concat(%1)").arg(args.join(QLatin1String(", "))), SqlType::of(Base::Text));
}

// Each kind has its own function, kept out of line: expr() recurses through
// them, and its frame then holds only what the kind being written needs
// (one switch with every kind's locals took about 10 KB a level under the
// address sanitizer).
Sql Emitter::expr(const Expr& e, const Scope& sc)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Null:
    case K::String:
    case K::Number:
    case K::Param:
    case K::DateLiteral:
    case K::Sysdate:
    case K::User:
        return literalExpr(e);
    case K::Name:
        return name(e, sc);
    case K::Unary:
    case K::Binary:
        return arithmeticExpr(e, sc);
    case K::Compare:
    case K::Not:
    case K::And:
    case K::Or:
    case K::IsNull:
    case K::Like:
    case K::Between:
        return logicalExpr(e, sc);
    case K::In:
    case K::Exists:
    case K::Subquery:
        return membershipExpr(e, sc);
    case K::Case:
        return caseExpr(e, sc);
    case K::Call:
        return call(e, sc);
    }
    // Reached only for a kind missing from the switch.
    oraError(936, QStringLiteral("missing expression"));
}

[[gnu::noinline]] Sql Emitter::literalExpr(const Expr& e)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Null:
        return makeSql(QStringLiteral("NULL"), SqlType::of(Base::Null), kAtom, Sql::Form::Null);
    case K::String: {
        // The raw text is kept in literal so toNumber can fold it later.
        Sql s = makeSql(quoteLiteral(e.text), SqlType::of(Base::Text, false, true), kAtom, Sql::Form::TextLiteral);
        s.literal = e.text;
        return s;
    }
    case K::Number: {
        // Oracle's NUMBER stops below 1E126; SQLite would read a longer
        // literal as Inf. Whole numbers of up to 18 digits stay integers.
        bool ok = false;
        const double v = e.text.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) >= 1e126)
            oraError(1426, QStringLiteral("numeric overflow"));
        // 123 is integer, 1.5 and 1e3 are not, and a literal longer than 18 characters is not.
        const bool integer = !e.text.contains(u'.') && !e.text.contains(u'e', Qt::CaseInsensitive) && e.text.size() <= 18;
        Sql s = makeSql(e.text, SqlType::of(Base::Number, integer, true), kAtom, Sql::Form::NumberLiteral);
        s.literal = e.text;
        return s;
    }
    case K::Param:
        // The bind is numbered as ?N and has no known type, so toNumber and toDate convert it when
        // it runs.
        return makeSql(u'?' + QString::number(e.param), SqlType(), kAtom, Sql::Form::Param);
    case K::DateLiteral: {
        // Read at emit time as YYYY-MM-DD and written as its Julian number; midnight always ends
        // in .5, so one decimal is exact.
        const double jd = parseDate(e.text, QStringLiteral("YYYY-MM-DD"), QDate::currentDate());
        return makeSql(QString::number(jd, 'f', 1), SqlType::of(Base::Date, false, true));
    }
    case K::Sysdate:
        return makeSql(QStringLiteral("ora_sysdate()"), SqlType::of(Base::Date, false, true));
    case K::User:
        return makeSql(QStringLiteral("ora_user()"), SqlType::of(Base::Text, false, true));
    default:
        break;
    }
    oraError(936, QStringLiteral("missing expression"));
}

[[gnu::noinline]] Sql Emitter::arithmeticExpr(const Expr& e, const Scope& sc)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Unary: {
        Sql a = expr(*e.args[0], sc);
        // Unary plus returns its operand untouched, without any conversion.
        if (e.op == QLatin1String("+"))
            return a;
        a = toNumber(a);
        // "- -1" must not become "--1", the start of a comment.
        QString operand = wrap(a, kUnary);
        if (operand.startsWith(u'-'))
            operand = u'(' + operand + u')';
        Sql out = makeSql(u'-' + operand, SqlType::of(Base::Number, a.type.integer, a.type.notNull), kUnary);
        // A negated number literal stays a literal with the sign flipped in literal, so division's
        // literal path and a further negation still see it; -2 negated gives literal 2.
        if (a.form == Sql::Form::NumberLiteral) {
            out.form = Sql::Form::NumberLiteral;
            out.literal = a.literal.startsWith(u'-') ? a.literal.mid(1) : u'-' + a.literal;
        }
        return out;
    }
    case K::Binary: {
        if (e.op == QLatin1String("||")) {
            std::vector<const Expr*> operands;
            flattenConcat(e, operands);
            std::vector<Sql> parts;
            for (const Expr* o : operands)
                parts.push_back(expr(*o, sc));
            return concatenate(parts);
        }
        // Both operands are emitted left to right before the operator is chosen.
        Sql a = expr(*e.args[0], sc);
        Sql b = expr(*e.args[1], sc);
        if (e.op == QLatin1String("/"))
            return division(a, b);
        return arithmetic(e.op, a, b);
    }
    default:
        break;
    }
    oraError(936, QStringLiteral("missing expression"));
}

[[gnu::noinline]] Sql Emitter::logicalExpr(const Expr& e, const Scope& sc)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Compare: {
        Sql a = expr(*e.args[0], sc);
        Sql b = expr(*e.args[1], sc);
        // Converts the textish side so the comparison is made as number or date.
        harmonize(a, b);
        return makeSql(wrap(a, kCompare + 1) + u' ' + e.op + u' ' + wrap(b, kCompare + 1), SqlType(), kCompare);
    }
    case K::Not:
        return makeSql(QStringLiteral("NOT ") + wrap(expr(*e.args[0], sc), kNot), SqlType(), kNot);
    case K::And:
    case K::Or: {
        const bool isAnd = e.kind == K::And;
        QStringList parts;
        for (const ExprPtr& a : e.args)
            parts << wrap(expr(*a, sc), isAnd ? kAnd + 1 : kOr + 1);
        return makeSql(parts.join(isAnd ? QLatin1String(" AND ") : QLatin1String(" OR ")), SqlType(), isAnd ? kAnd : kOr);
    }
    case K::IsNull:
        return makeSql(wrap(expr(*e.args[0], sc), kAdd) + (e.negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL")),
                       SqlType(), kCompare);
    case K::Like: {
        // Both sides take their Oracle text form, so dates and fractional numbers match patterns
        // as Oracle shows them.
        const Sql a = nativeText(expr(*e.args[0], sc));
        const Sql p = nativeText(expr(*e.args[1], sc));
        QString text = wrap(a, kAdd) + (e.negated ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ")) + wrap(p, kAdd);
        if (e.args.size() > 2)
            text += QLatin1String(" ESCAPE ") + wrap(expr(*e.args[2], sc), kAdd);
        return makeSql(text, SqlType(), kCompare);
    }
    case K::Between: {
        const Sql x = expr(*e.args[0], sc);
        Sql x1 = x;
        Sql lo = expr(*e.args[1], sc);
        // x is converted separately against each bound; the copy converted against the lower bound
        // is used if its text changed, otherwise the one against the upper bound.
        harmonize(x1, lo);
        Sql x2 = x;
        Sql hi = expr(*e.args[2], sc);
        harmonize(x2, hi);
        const Sql& left = x1.text != x.text ? x1 : x2;
        return makeSql(wrap(left, kAdd) + (e.negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN "))
                           + wrap(lo, kAdd) + QLatin1String(" AND ") + wrap(hi, kAdd),
                       SqlType(), kCompare);
    }
    default:
        break;
    }
    oraError(936, QStringLiteral("missing expression"));
}

[[gnu::noinline]] Sql Emitter::membershipExpr(const Expr& e, const Scope& sc)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::In: {
        Sql x = expr(*e.args[0], sc);
        QString list;
        if (e.query) {
            // The tested value is converted to match the subquery's first column; the subquery
            // itself is not changed.
            const QueryOut q = query(*e.query, &sc);
            if (!q.columns.empty()) {
                const SqlType& t = q.columns[0].type;
                if (t.isNumber() && x.textish() && !x.type.isNumber())
                    x = toNumber(x);
                else if (t.isDate() && x.textish() && !x.type.isDate())
                    x = toDate(x);
            }
            list = q.sql;
        } else {
            std::vector<Sql> items;
            bool anyNumber = false;
            for (size_t i = 1; i < e.args.size(); ++i) {
                items.push_back(expr(*e.args[i], sc));
                anyNumber = anyNumber || items.back().type.isNumber();
            }
            // Any number in the list makes a textish tested value numeric; each item is then
            // converted toward the tested value's type.
            if (anyNumber && x.textish() && !x.type.isNumber())
                x = toNumber(x);
            QStringList texts;
            for (Sql& it : items)
                texts << convertLike(it, x.type).text;
            list = texts.join(QLatin1String(", "));
        }
        return makeSql(wrap(x, kAdd) + (e.negated ? QLatin1String(" NOT IN (") : QLatin1String(" IN (")) + list + u')',
                       SqlType(), kCompare);
    }
    case K::Exists:
        return makeSql(QStringLiteral("EXISTS (%1)").arg(query(*e.query, &sc).sql), SqlType(), kAtom);
    case K::Subquery: {
        const QueryOut q = query(*e.query, &sc);
        // A scalar subquery that returns no row gives null, so it is never marked not-null.
        SqlType t = q.columns.empty() ? SqlType() : q.columns[0].type;
        t.notNull = false;
        return makeSql(u'(' + q.sql + u')', t);
    }
    default:
        break;
    }
    oraError(936, QStringLiteral("missing expression"));
}

[[gnu::noinline]] Sql Emitter::caseExpr(const Expr& e, const Scope& sc)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::Case: {
        // args alternates condition and result, so odd indexes hold the results and even indexes
        // the WHEN values.
        std::vector<Sql> results;
        for (size_t i = 1; i < e.args.size(); i += 2)
            results.push_back(expr(*e.args[i], sc));
        const bool hasElse = static_cast<bool>(e.elseExpr);
        if (hasElse)
            results.push_back(expr(*e.elseExpr, sc));
        SqlType t;
        bool notNull = hasElse;
        for (const Sql& r : results) {
            // The CASE type is the first result type that is neither unknown nor null; it is
            // not-null only with an ELSE and every branch not-null.
            if (t.base == Base::Unknown || t.isNull())
                t = r.type;
            notNull = notNull && r.type.notNull;
        }
        t.notNull = notNull;
        QString text = QStringLiteral("CASE");
        std::vector<Sql> whens;
        for (size_t i = 0; i < e.args.size(); i += 2)
            whens.push_back(expr(*e.args[i], sc));
        // In the simple form the operand becomes a number if any WHEN value is one, and each WHEN
        // value is then converted toward the operand's type.
        if (e.operand) {
            Sql o = expr(*e.operand, sc);
            bool anyNumber = false;
            for (const Sql& w : whens)
                anyNumber = anyNumber || w.type.isNumber();
            if (anyNumber && o.textish() && !o.type.isNumber())
                o = toNumber(o);
            text += u' ' + o.text;
            for (Sql& w : whens)
                w = convertLike(w, o.type);
        }
        for (size_t i = 0; i < whens.size(); ++i)
            text += QLatin1String(" WHEN ") + whens[i].text + QLatin1String(" THEN ") + convertLike(results[i], t).text;
        if (hasElse)
            text += QLatin1String(" ELSE ") + convertLike(results.back(), t).text;
        return makeSql(text + QLatin1String(" END"), t);
    }
    default:
        break;
    }
    oraError(936, QStringLiteral("missing expression"));
}

}  // namespace est30::db::sqlite::dialect
