/*
 * Measures the deepest chain of statement, query and expression nodes in a parsed statement. It
 * uses an explicit stack instead of recursion, so a very deep tree cannot exhaust the call stack
 * while it is measured. Walk pops one pending node at a time, records its depth and pushes each
 * non-null child one level deeper. checkTreeDepth turns a result above kMaxTreeDepth into an
 * unsupported-statement error.
 */
#include "db/sqlite/dialect/TreeDepth.h"

#include "db/sqlite/dialect/Errors.h"

#include <vector>

namespace est30::db::sqlite::dialect {

namespace {

// One node waiting to be visited. node is cast back to the type named by kind, and depth is its
// level, with the root statement counted as 1.
struct Pending {
    enum class Kind { Statement, Query, Expr } kind;
    const void* node;
    int depth;
};

class Walk {
public:
    int run(const Statement& st)
    {
        push(Pending::Kind::Statement, &st, 1);
        while (!stack_.empty()) {
            const Pending p = stack_.back();
            stack_.pop_back();
            // Each entry carries its own depth, so the order of visits does not matter. For
            // example, a statement whose where clause holds a call with one argument gives 1, 2
            // and 3, and the walk returns 3.
            deepest_ = std::max(deepest_, p.depth);
            switch (p.kind) {
            case Pending::Kind::Statement: statement(*static_cast<const Statement*>(p.node), p.depth + 1); break;
            case Pending::Kind::Query: query(*static_cast<const Query*>(p.node), p.depth + 1); break;
            case Pending::Kind::Expr: expr(*static_cast<const Expr*>(p.node), p.depth + 1); break;
            }
        }
        return deepest_;
    }

private:
    void push(Pending::Kind k, const void* node, int depth)
    {
        // Null children are never stacked, so an absent clause adds no level.
        if (node)
            stack_.push_back({k, node, depth});
    }
    void push(const ExprPtr& e, int depth) { push(Pending::Kind::Expr, e.get(), depth); }
    void push(const QueryPtr& q, int depth) { push(Pending::Kind::Query, q.get(), depth); }
    void push(const std::vector<OrderItem>& items, int depth)
    {
        for (const OrderItem& o : items)
            push(o.expr, depth);
    }
    // A table reference adds depth only through its subquery.
    void push(const TableRef& t, int depth) { push(t.subquery, depth); }

    void statement(const Statement& st, int d)
    {
        push(st.query, d);
        for (const ExprPtr& v : st.values)
            push(v, d);
        for (const auto& s : st.sets)
            push(s.second, d);
        push(st.where, d);
        push(st.call, d);
        push(st.target, d);
        // Body statements are held by value and stacked by address; the tree is const and
        // unchanged during the walk, so those addresses stay valid.
        for (const Statement& inner : st.body)
            push(Pending::Kind::Statement, &inner, d);
    }

    void query(const Query& q, int d)
    {
        for (const Cte& c : q.with)
            push(c.query, d);
        for (const SelectCore& c : q.cores) {
            for (const SelectItem& item : c.items)
                push(item.expr, d);
            for (const FromItem& f : c.from) {
                push(f.first, d);
                for (const JoinClause& j : f.joins) {
                    push(j.right, d);
                    push(j.on, d);
                }
            }
            push(c.where, d);
            for (const ExprPtr& g : c.groupBy)
                push(g, d);
            push(c.having, d);
            push(c.nested, d);
        }
        push(q.orderBy, d);
        push(q.fetchFirst, d);
        push(q.offset, d);
    }

    void expr(const Expr& e, int d)
    {
        for (const ExprPtr& a : e.args)
            push(a, d);
        push(e.operand, d);
        push(e.elseExpr, d);
        push(e.query, d);
        if (e.over) {
            for (const ExprPtr& p : e.over->partitionBy)
                push(p, d);
            push(e.over->orderBy, d);
        }
    }

    std::vector<Pending> stack_;
    int deepest_ = 0;
};

}  // namespace

int treeDepth(const Statement& st)
{
    return Walk().run(st);
}

void checkTreeDepth(const Statement& st)
{
    // Exactly kMaxTreeDepth levels still passes; one more level throws.
    if (treeDepth(st) > kMaxTreeDepth)
        unsupported(QStringLiteral("statement nested more than %1 levels deep").arg(kMaxTreeDepth));
}

}  // namespace est30::db::sqlite::dialect
