// Function calls: aggregates and analytic functions pass through to SQLite,
// Oracle's scalar functions get SQLite's own form where it gives Oracle's
// result (coalesce, CASE, substr with plain positions) and an ora_ function
// otherwise; server routines become calls of the function registered for them.
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/ScalarFunctions.h"

#include <QSet>

namespace est30::db::sqlite::dialect {

namespace {

using Base = SqlType::Base;

// Integer keeps the integer flag, Date and DateTime both become Date, and Unknown gives a default
// SqlType.
SqlType fromFieldType(FieldType f)
{
    switch (f) {
    case FieldType::String: return SqlType::of(Base::Text);
    case FieldType::Integer: return SqlType::of(Base::Number, true);
    case FieldType::Float: return SqlType::of(Base::Number);
    case FieldType::Date:
    case FieldType::DateTime: return SqlType::of(Base::Date);
    case FieldType::Blob: return SqlType::of(Base::Blob);
    case FieldType::Unknown: break;
    }
    return {};
}

QString joined(const std::vector<Sql>& args)
{
    QStringList t;
    for (const Sql& a : args)
        t << a.text;
    return t.join(QLatin1String(", "));
}

// Parts are shown upper-cased in the message whether or not they were quoted.
QString dotted(const std::vector<Ident>& parts)
{
    QStringList t;
    for (const Ident& p : parts)
        t << p.name.toUpper();
    return t.join(u'.');
}

}  // namespace

// A procedure cannot be used as a value; a function's arguments are emitted in order and passed
// unconverted to its registered SQL function, typed by its declared result.
Sql Emitter::routine(const Expr& e, const Routine& r, const Scope& sc)
{
    if (r.procedure)
        oraError(6553, QStringLiteral("PLS-222: no function with name '%1' exists in this scope").arg(dotted(e.name)));
    std::vector<Sql> args;
    for (const ExprPtr& a : e.args)
        args.push_back(expr(*a, sc));
    return makeSql(QStringLiteral("%1(%2)").arg(r.sqlFunction, joined(args)), fromFieldType(r.result));
}

Sql Emitter::call(const Expr& e, const Scope& sc)
{
    // A dotted or quoted name can only be a routine; failing that, each part is shown in double
    // quotes in the 904 message.
    if (e.name.size() > 1 || e.name[0].quoted) {
        if (const Routine* r = findRoutine(e.name)) {
            if (e.over)
                oraError(30483, QStringLiteral("window  functions are not allowed here"));
            return routine(e, *r, sc);
        }
        QStringList shown;
        for (const Ident& p : e.name)
            shown << u'"' + p.name + u'"';
        oraError(904, QStringLiteral("%1: invalid identifier").arg(shown.join(u'.')));
    }
    // Arguments are emitted before the function is looked at, so an error inside an argument is
    // reported first.
    const QString fn = e.name[0].name;
    std::vector<Sql> args;
    for (const ExprPtr& a : e.args)
        args.push_back(expr(*a, sc));

    static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                             QStringLiteral("MIN"), QStringLiteral("MAX")};
    static const QSet<QString> windowOnly = {
        QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),        QStringLiteral("DENSE_RANK"),
        QStringLiteral("LAG"),        QStringLiteral("LEAD"),        QStringLiteral("FIRST_VALUE"),
        QStringLiteral("LAST_VALUE"), QStringLiteral("NTILE"),       QStringLiteral("CUME_DIST"),
        QStringLiteral("PERCENT_RANK")};
    const bool isAggregate = aggregates.contains(fn);
    if (isAggregate || windowOnly.contains(fn)) {
        Sql out;
        const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        if (fn == QLatin1String("COUNT")) {
            // COUNT takes * or exactly one argument, and is never null, since it gives 0 over no
            // rows.
            if (!e.star && args.size() != 1)
                oraError(909, QStringLiteral("invalid number of arguments"));
            out = makeSql(e.star ? QStringLiteral("count(*)") : QStringLiteral("count(%1%2)").arg(distinct, args[0].text),
                          SqlType::of(Base::Number, true, true));
        } else if (isAggregate) {
            if (args.size() != 1)
                oraError(909, QStringLiteral("invalid number of arguments"));
            SqlType t = args[0].type;
            // SUM and AVG convert text arguments to numbers; only SUM keeps the integer flag, and
            // only for an integer argument. MIN and MAX keep the argument's type.
            if (fn == QLatin1String("SUM") || fn == QLatin1String("AVG")) {
                args[0] = toNumber(args[0]);
                t = SqlType::of(Base::Number, fn == QLatin1String("SUM") && args[0].type.integer);
            }
            // An aggregate over no rows is null, whatever its argument.
            t.notNull = false;
            out = makeSql(QStringLiteral("%1(%2%3)").arg(fn.toLower(), distinct, args[0].text), t);
        } else {
            // Ranking and offset functions have no meaning without OVER.
            if (!e.over)
                oraError(30484, QStringLiteral("missing window specification for this function"));
            // With no arguments, and for NTILE, RANK and DENSE_RANK, the result is a number,
            // integer except CUME_DIST and PERCENT_RANK; LAG, LEAD and the value functions take
            // the first argument's type.
            SqlType t = args.empty() || fn == QLatin1String("NTILE") || fn == QLatin1String("RANK")
                                || fn == QLatin1String("DENSE_RANK")
                            ? SqlType::of(Base::Number, fn != QLatin1String("CUME_DIST") && fn != QLatin1String("PERCENT_RANK"))
                            : args[0].type;
            // LAG and LEAD run off the partition, a frame can be empty: null then.
            t.notNull = false;
            out = makeSql(QStringLiteral("%1(%2)").arg(fn.toLower(), joined(args)), t);
        }
        // A plain aggregate without OVER is returned as is.
        if (!e.over)
            return out;
        const WindowSpec& w = *e.over;
        const bool extreme = fn == QLatin1String("MAX") || fn == QLatin1String("MIN");
        if (extreme && rewrite_ && rewrite_->enabled && w.partitionBy.empty() && w.orderBy.empty() && w.frame.isEmpty()) {
            // Over the whole selection: a one-row aggregate of the same FROM
            // and WHERE, computed once, instead of buffering every row.
            if (!sourcesOf(*e.args[0], sc, rewrite_->used))
                rewrite_->prunable = false;
            // aggregateCount_ keeps counting across calls, so each hoisted aggregate gets its own
            // column A1, A2 and so on, read back through W__AGG.
            const QString column = QStringLiteral("A%1").arg(++aggregateCount_);
            rewrite_->aggregates.push_back(out.text + QLatin1String(" AS ") + column);
            return makeSql(QStringLiteral("W__AGG.") + column, out.type);
        }
        return makeSql(out.text + QLatin1String(" OVER (") + window(w, sc) + u')', out.type);
    }
    // Only aggregate and window functions may take OVER, *, or DISTINCT.
    if (e.over)
        oraError(30483, QStringLiteral("window  functions are not allowed here"));
    if (e.star || e.distinct)
        oraError(936, QStringLiteral("missing expression"));
    return scalarFunction(fn, e, args);
}

}  // namespace est30::db::sqlite::dialect
