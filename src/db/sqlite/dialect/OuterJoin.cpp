// Oracle's (+) joins as ANSI LEFT JOINs, per SELECT block. A WHERE conjunct
// whose marked columns all belong to one FROM item T moves, unmarked, into T's
// ON list; the other conjuncts stay in WHERE. The unmarked items keep their
// order; each LEFT JOIN follows every item its ON list refers to. Marks on two
// items, or under OR or IN, are refused as Oracle refuses them.
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"

#include <QSet>

namespace est30::db::sqlite::dialect {

namespace {

// Splits a tree of nested ANDs into its conjuncts in left-to-right order, so (a AND b) AND c gives
// [a, b, c]. Any other node, OR included, is one conjunct, and a null WHERE adds nothing.
void flattenAnd(const ExprPtr& e, std::vector<ExprPtr>& out)
{
    if (!e)
        return;
    if (e->kind == Expr::Kind::And) {
        for (const ExprPtr& a : e->args)
            flattenAnd(a, out);
    } else {
        out.push_back(e);
    }
}

// What scan finds in one conjunct: the marked and the unmarked column references, as pointers into
// the conjunct's tree, and whether a subquery or EXISTS occurs anywhere in it.
struct Scan {
    std::vector<const Expr*> marks;
    std::vector<const Expr*> names;
    bool subquery = false;
};

// Nested SELECTs are blocks of their own: their marks are theirs.
void scan(const Expr& e, bool underOrIn, Scan& out)
{
    // Names are leaves, and each one lands in exactly one of the two lists according to its mark.
    if (e.kind == Expr::Kind::Name) {
        if (e.outerMark) {
            // underOrIn stays set for the whole subtree below any OR or IN. So in a.x = b.y(+) OR
            // c = 1 the mark is refused with 1719, even though it sits under '='.
            if (underOrIn)
                oraError(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
            out.marks.push_back(&e);
        } else {
            out.names.push_back(&e);
        }
        return;
    }
    // Only the flag is set here. e.query is not followed, since the recursion below visits args,
    // operand and elseExpr only.
    if (e.query || e.kind == Expr::Kind::Exists || e.kind == Expr::Kind::Subquery)
        out.subquery = true;
    // Computed from this node's own kind, so an OR or IN taints its operands but not itself.
    const bool inner = underOrIn || e.kind == Expr::Kind::Or || e.kind == Expr::Kind::In;
    for (const ExprPtr& a : e.args)
        scan(*a, inner, out);
    if (e.operand)
        scan(*e.operand, inner, out);
    if (e.elseExpr)
        scan(*e.elseExpr, inner, out);
}

// True when any column reference in args, operand or elseExpr carries (+). It serves only to
// decide whether the block needs the rewrite at all.
bool hasMark(const Expr& e)
{
    if (e.kind == Expr::Kind::Name)
        return e.outerMark;
    for (const ExprPtr& a : e.args)
        if (hasMark(*a))
            return true;
    return (e.operand && hasMark(*e.operand)) || (e.elseExpr && hasMark(*e.elseExpr));
}

// The same condition with its marks dropped (subqueries are shared, not copied).
ExprPtr withoutMarks(const ExprPtr& e)
{
    // Each node is copied before its children are replaced with copies of their own. The conjunct
    // stored in on[] therefore still carries its marks.
    auto copy = std::make_shared<Expr>(*e);
    copy->outerMark = false;
    for (ExprPtr& a : copy->args)
        a = withoutMarks(a);
    if (copy->operand)
        copy->operand = withoutMarks(copy->operand);
    if (copy->elseExpr)
        copy->elseExpr = withoutMarks(copy->elseExpr);
    return copy;
}

// Maps a parsed join type to its keyword, padded with spaces so it can be appended between two
// FROM texts.
QString joinKeyword(JoinClause::Type t)
{
    switch (t) {
    case JoinClause::Type::Inner: return QStringLiteral(" JOIN ");
    case JoinClause::Type::Left: return QStringLiteral(" LEFT JOIN ");
    case JoinClause::Type::Right: return QStringLiteral(" RIGHT JOIN ");
    case JoinClause::Type::Full: return QStringLiteral(" FULL JOIN ");
    case JoinClause::Type::Cross: return QStringLiteral(" CROSS JOIN ");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral(" JOIN ");
}

}  // namespace

// Builds the FROM text: every inner entry, joined with commas, then the LEFT JOIN entries in plan
// order. Unless all is set, only outer entries whose source is in keep are printed, and keep is
// first closed over needs. The loop repeats until a pass adds nothing, because a newly kept entry
// may need another. Example: inner 0, outer 1 needing {0}, outer 2 needing {1}, keep {2}. Pass one
// adds 1, pass two adds 0, pass three adds nothing, and both joins are printed. keep is taken by
// value, so the caller's set is untouched.
QString Emitter::FromPlan::textKeeping(QSet<size_t> keep, bool all) const
{
    for (bool grew = true; grew && !all;) {
        grew = false;
        for (const Entry& e : entries) {
            if (!e.outer || !keep.contains(e.source))
                continue;
            for (size_t n : needs[e.source])
                if (!keep.contains(n)) {
                    keep.insert(n);
                    grew = true;
                }
        }
    }
    QStringList inner;
    QString outer;
    for (const Entry& e : entries) {
        if (!e.outer)
            inner << e.sql;
        else if (all || keep.contains(e.source))
            outer += e.sql;
    }
    return inner.join(QLatin1String(", ")) + outer;
}

// Adds to out the index of every source of this block that the expression names, and returns
// whether that set is complete. It is incomplete when the expression holds a subquery, or when an
// unqualified name resolves to no local source while some source's columns are unknown.
bool Emitter::sourcesOf(const Expr& e, const Scope& sc, QSet<size_t>& out) const
{
    if (e.query || e.kind == Expr::Kind::Exists || e.kind == Expr::Kind::Subquery)
        return false;
    if (e.kind == Expr::Kind::Name) {
        const int i = localSourceIndex(sc, e);
        if (i >= 0) {
            out.insert(static_cast<size_t>(i));
            return true;
        }
        // A one-part name that matched nothing locally could still be a column of a source whose
        // column list is unknown.
        if (e.name.size() == 1)
            for (const Source& s : sc.sources)
                if (!s.columnsKnown)
                    return false;
        return true;  // a column of an enclosing block, or a routine
    }
    bool known = true;
    for (const ExprPtr& a : e.args)
        known = sourcesOf(*a, sc, out) && known;
    if (e.operand)
        known = sourcesOf(*e.operand, sc, out) && known;
    if (e.elseExpr)
        known = sourcesOf(*e.elseExpr, sc, out) && known;
    if (e.over) {
        for (const ExprPtr& p : e.over->partitionBy)
            known = sourcesOf(*p, sc, out) && known;
        for (const OrderItem& o : e.over->orderBy)
            known = sourcesOf(*o.expr, sc, out) && known;
    }
    return known;
}

// Plans the FROM clause of one SELECT block and hands back the conjuncts that stay in WHERE.
// reordered is only ever raised, never cleared, so the caller supplies its starting value.
Emitter::FromPlan Emitter::fromWithOuterJoins(Scope& sc, const SelectCore& c, std::vector<ExprPtr>& whereLeft, bool& reordered)
{
    FromPlan plan;
    plan.needs.resize(sc.sources.size());
    std::vector<ExprPtr> conjuncts;
    flattenAnd(c.where, conjuncts);
    bool marked = false;
    for (const ExprPtr& e : conjuncts)
        marked = marked || hasMark(*e);
    bool ansi = false;
    for (const FromItem& fi : c.from)
        ansi = ansi || !fi.joins.empty();

    // Without marks the clause is rebuilt as written. Sources are numbered in FROM order (each
    // item's first table, then its joined tables), so k walks sc.sources in step. Each FROM item
    // becomes one inner entry keyed by its first source, so a, b JOIN c ON ... yields entries for
    // sources 0 and 1.
    if (!marked) {
        whereLeft = conjuncts;
        plan.ansi = ansi;
        size_t k = 0;
        for (const FromItem& fi : c.from) {
            const size_t first = k;
            QString text = sc.sources[k++].fromSql;
            for (const JoinClause& j : fi.joins) {
                text += QLatin1String(j.natural ? " NATURAL" : "") + joinKeyword(j.type) + sc.sources[k++].fromSql;
                if (j.on) {
                    text += QLatin1String(" ON ") + expr(*j.on, sc).text;
                } else if (!j.usingColumns.empty()) {
                    QStringList cols;
                    for (const Ident& u : j.usingColumns)
                        cols << quoteIdent(u);
                    text += QLatin1String(" USING (") + cols.join(QLatin1String(", ")) + u')';
                }
            }
            plan.entries.push_back({first, text, false});
        }
        return plan;
    }
    // This mix is refused before any conjunct is examined.
    if (ansi)
        oraError(25156, QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));

    const size_t n = sc.sources.size();
    std::vector<std::vector<ExprPtr>> on(n);
    std::vector<QSet<size_t>> deps(n);
    std::vector<bool> outer(n, false);
    // Each marked conjunct picks its target, the one source all its marks resolve to, and its
    // other local columns become that target's dependencies. For a.id = b.aid(+) AND b.kind(+) =
    // 'X', both conjuncts go to b's ON list, and b becomes outer, depending on a.
    for (const ExprPtr& conj : conjuncts) {
        Scan s;
        scan(*conj, false, s);
        if (s.marks.empty()) {
            whereLeft.push_back(conj);
            continue;
        }
        if (s.subquery)
            oraError(1799, QStringLiteral("a column may not be outer-joined to a subquery"));
        // Starts at -1. Since marks is not empty here and an unresolved mark fails with 904,
        // target is a valid index after the loop.
        int target = -1;
        for (const Expr* m : s.marks) {
            const int i = localSourceIndex(sc, *m);
            if (i < 0) {
                QStringList shown;
                for (const Ident& p : m->name)
                    shown << u'"' + p.name + u'"';
                oraError(904, QStringLiteral("%1: invalid identifier").arg(shown.join(u'.')));
            }
            if (target >= 0 && i != target)
                oraError(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
            target = i;
        }
        for (const Expr* nm : s.names) {
            const int i = localSourceIndex(sc, *nm);
            // Columns of enclosing blocks, and of the target itself, add no dependency.
            if (i >= 0 && i != target)
                deps[static_cast<size_t>(target)].insert(static_cast<size_t>(i));
        }
        on[static_cast<size_t>(target)].push_back(conj);
        outer[static_cast<size_t>(target)] = true;
    }

    std::vector<size_t> inner;
    for (size_t i = 0; i < n; ++i)
        if (!outer[i])
            inner.push_back(i);
    if (inner.empty()) {
        // Every item is marked: one joined to constants only is the driving one.
        for (size_t i = 0; i < n && inner.empty(); ++i) {
            // The first such item in index order wins, and its conditions go back to WHERE
            // unmarked. With a.x(+) = 1 AND b.y(+) = a.x, a is chosen, a.x = 1 stays in WHERE and
            // b joins on b.y = a.x.
            if (deps[i].isEmpty()) {
                outer[i] = false;
                inner.push_back(i);
                for (const ExprPtr& e : on[i])
                    whereLeft.push_back(withoutMarks(e));
                on[i].clear();
            }
        }
        if (inner.empty())
            oraError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
    }
    // Outer sources are flagged nullable in the scope before any ON condition is emitted below.
    for (size_t i = 0; i < n; ++i)
        if (outer[i])
            sc.sources[i].nullable = true;

    QSet<size_t> placed;
    std::vector<size_t> order;
    // Inner items keep their relative order, each as its own entry, so textKeeping joins them with
    // commas.
    for (size_t i : inner) {
        plan.entries.push_back({i, sc.sources[i].fromSql, false});
        placed.insert(i);
        order.push_back(i);
    }
    std::vector<size_t> pending;
    for (size_t i = 0; i < n; ++i)
        if (outer[i])
            pending.push_back(i);
    // Each round places the lowest-index pending source whose dependencies are all placed; pending
    // stays sorted because erase keeps order. If none is ready, the remaining items depend on one
    // another in a cycle, such as a on b and b on a, and 1416 is raised.
    while (!pending.empty()) {
        auto ready = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            bool ok = true;
            for (size_t d : deps[*it])
                ok = ok && placed.contains(d);
            if (ok) {
                ready = it;
                break;
            }
        }
        if (ready == pending.end())
            oraError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        const size_t t = *ready;
        pending.erase(ready);
        QStringList conditions;
        for (const ExprPtr& e : on[t])
            conditions << wrap(expr(*withoutMarks(e), sc), kAnd + 1);
        plan.entries.push_back(
            {t, QLatin1String(" LEFT JOIN ") + sc.sources[t].fromSql + QLatin1String(" ON ") + conditions.join(QLatin1String(" AND ")), true});
        // Only outer entries get needs, and these are what textKeeping's closure follows.
        plan.needs[t] = deps[t];
        placed.insert(t);
        order.push_back(t);
    }
    // The plan counts as reordered when some position holds a different source than FROM order
    // would. Inner [0, 2] plus outer [1] give order [0, 2, 1], where position 1 holds 2.
    for (size_t i = 0; i < order.size(); ++i)
        reordered = reordered || order[i] != i;
    return plan;
}

}  // namespace est30::db::sqlite::dialect
