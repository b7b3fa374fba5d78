// SELECT blocks: FROM items with mapped table names, result columns named as
// Oracle names them, and Oracle's null ordering made explicit.
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"

namespace est30::db::sqlite::dialect {

namespace {

// With Default placement, NULLS is added only when the value may be null: ascending gives NULLS
// LAST and descending gives NULLS FIRST. For example, nullable x DESC becomes "x DESC NULLS
// FIRST".
QString orderTerm(const QString& text, const SqlType& type, const OrderItem& o)
{
    QString out = text;
    if (o.desc)
        out += QLatin1String(" DESC");
    switch (o.nulls) {
    case OrderItem::Nulls::First: out += QLatin1String(" NULLS FIRST"); break;
    case OrderItem::Nulls::Last: out += QLatin1String(" NULLS LAST"); break;
    case OrderItem::Nulls::Default:
        // Oracle: nulls are the greatest values.
        if (!type.notNull)
            out += o.desc ? QLatin1String(" NULLS FIRST") : QLatin1String(" NULLS LAST");
        break;
    }
    return out;
}

}  // namespace

Emitter::Emitter(const Catalog& catalog, SchemaInfo& schema, const QString& source, bool windowAggregates)
    : catalog_(catalog), schema_(schema), source_(source), windowAggregates_(windowAggregates)
{
}

// An alias is used as written, and a bare name gives its last part, so e.sal gives sal.
QString Emitter::outputName(const SelectItem& item) const
{
    if (item.hasAlias)
        return item.alias.name;
    const Expr& e = *item.expr;
    if (e.kind == Expr::Kind::Name)
        return e.name.back().name;
    // Oracle names an expression by its text, upper case, without blanks.
    const QString text = source_.mid(item.begin, item.end - item.begin);
    QString out;
    bool quoted = false;
    // The quote flag toggles on each single quote, so blanks inside literals are kept; for example
    // a + 'x y' becomes A+'X Y', because the literal is upper-cased too.
    for (const QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c.isSpace())
            continue;
        out += c;
    }
    return out.toUpper();
}

// The source is named by its alias, or otherwise by the last part of the table name. There are
// three routes: a subquery, a WITH name, or a catalog table.
Source Emitter::source(const TableRef& t, const Scope& sc)
{
    Source s;
    if (t.hasAlias) {
        s.name = t.alias;
        s.named = true;
    }
    if (t.subquery) {
        // The subquery is compiled against the enclosing block, not sc, so it cannot see sibling
        // FROM items. Without an alias it has no sqlName and cannot be qualified.
        const QueryOut q = query(*t.subquery, sc.parent);
        s.fromSql = u'(' + q.sql + u')';
        if (t.hasAlias) {
            s.sqlName = quoteIdent(t.alias);
            s.fromSql += QLatin1String(" AS ") + s.sqlName;
        }
        s.columns = q.columns;
        s.columnsKnown = q.columnsKnown;
        return s;
    }
    const Ident& object = t.name.back();
    if (!t.hasAlias) {
        s.name = object;
        s.named = true;
    }
    QString table;
    if (t.name.size() == 1) {
        // One-part names are looked up among WITH names from the innermost block outward, matched
        // on the name as written.
        for (const Scope* level = &sc; level; level = level->parent) {
            auto it = level->ctes.constFind(object.name);
            if (it == level->ctes.constEnd())
                continue;
            s.fromSql = quoteIdent(object);
            s.sqlName = t.hasAlias ? quoteIdent(t.alias) : s.fromSql;
            if (t.hasAlias)
                s.fromSql += QLatin1String(" AS ") + s.sqlName;
            s.columns = it.value();
            s.columnsKnown = true;
            return s;
        }
        // Unquoted table names are upper-cased; quoted ones stay as written.
        table = object.quoted ? object.name : object.name.toUpper();
    } else {
        // A schema not in the catalog reports 942, and the table name is then mapped through
        // mappedTableName.
        const QString schema = t.name[0].name.toUpper();
        if (!catalog_.schemas.contains(schema))
            oraError(942, QStringLiteral("table or view does not exist"));
        s.schema = schema;
        table = mappedTableName(schema, object.name);
    }
    // A known table marked as not existing reports 942. With no info at all, the item is emitted
    // with unknown columns.
    const TableInfo* info = schema_.table(table);
    if (info && !info->exists)
        oraError(942, QStringLiteral("table or view does not exist"));
    const QString tableSql = quoteIdent({table, object.quoted});
    s.fromSql = tableSql;
    s.sqlName = tableSql;
    if (t.hasAlias) {
        s.sqlName = quoteIdent(t.alias);
        s.fromSql += QLatin1String(" AS ") + s.sqlName;
    }
    if (info) {
        s.columnsKnown = true;
        for (const TableColumn& c : info->columns) {
            ColumnDesc d;
            d.name = c.name;
            d.type = c.type;
            d.plain = true;
            // Schema columns fold case so that any spelling of an unquoted reference finds them.
            d.foldCase = true;
            s.columns.push_back(d);
        }
    }
    return s;
}

// Builds PARTITION BY, then ORDER BY with explicit null placement, then the frame text verbatim,
// joined by spaces.
QString Emitter::window(const WindowSpec& w, const Scope& sc)
{
    QStringList parts;
    if (!w.partitionBy.empty()) {
        QStringList p;
        for (const ExprPtr& e : w.partitionBy)
            p << expr(*e, sc).text;
        parts << QLatin1String("PARTITION BY ") + p.join(QLatin1String(", "));
    }
    if (!w.orderBy.empty()) {
        QStringList o;
        for (const OrderItem& item : w.orderBy) {
            const Sql v = expr(*item.expr, sc);
            o << orderTerm(v.text, v.type, item);
        }
        parts << QLatin1String("ORDER BY ") + o.join(QLatin1String(", "));
    }
    if (!w.frame.isEmpty())
        parts << w.frame;
    return parts.join(u' ');
}

// A one-part name matching exactly one output column becomes that output's quoted name. A number
// is kept as a position and takes that output's type for null placement. Anything else is
// evaluated in the block's scope. With several set branches (sc null), a duplicate output name
// reports 960 and other expressions report 1785.
QString Emitter::orderBy(const std::vector<OrderItem>& items, const Scope* sc, const std::vector<ColumnDesc>& outputs)
{
    QStringList terms;
    for (const OrderItem& item : items) {
        const Expr& e = *item.expr;
        QString text;
        SqlType type;
        bool done = false;
        if (e.kind == Expr::Kind::Name && e.name.size() == 1 && !e.outerMark) {
            const ColumnDesc* match = nullptr;
            int count = 0;
            for (const ColumnDesc& c : outputs) {
                const bool same = c.foldCase ? e.name[0].name.compare(c.name, Qt::CaseInsensitive) == 0 : e.name[0].name == c.name;
                if (same) {
                    match = &c;
                    ++count;
                }
            }
            if (count == 1) {
                text = quoteName(match->name);
                type = match->type;
                done = true;
            } else if (count > 1 && !sc) {
                oraError(960, QStringLiteral("ambiguous column naming in select list"));
            }
        }
        if (!done && e.kind == Expr::Kind::Number) {
            bool ok = false;
            const int pos = e.text.toInt(&ok);
            // Positions count from 1; with three outputs, 0, 4 or a non-integer reports 1785.
            if (!ok || pos < 1 || static_cast<size_t>(pos) > outputs.size())
                oraError(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            text = e.text;
            type = outputs[static_cast<size_t>(pos - 1)].type;
            done = true;
        }
        if (!done) {
            if (!sc)
                oraError(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            const Sql v = expr(e, *sc);
            text = v.text;
            type = v.type;
        }
        terms << orderTerm(text, type, item);
    }
    return terms.join(QLatin1String(", "));
}

QueryOut Emitter::query(const Query& q, const Scope* parent)
{
    QueryOut out;
    Scope qs;
    qs.parent = parent;
    QStringList with;
    for (const Cte& c : q.with) {
        // Each WITH body is compiled with qs as parent, so it sees the WITH names already inserted
        // but not its own or later ones.
        const QueryOut cq = query(*c.query, &qs);
        std::vector<ColumnDesc> columns = cq.columns;
        QString head = quoteIdent(c.name);
        // The body's column count is checked only when it is known. resize pads or cuts the
        // descriptors to the list's length, and the renamed columns compare exactly.
        if (!c.columns.empty()) {
            if (cq.columnsKnown && c.columns.size() != columns.size())
                oraError(32038, QStringLiteral("number of WITH clause column names does not match number of elements in select list"));
            QStringList names;
            columns.resize(c.columns.size());
            for (size_t i = 0; i < c.columns.size(); ++i) {
                columns[i].name = c.columns[i].name;
                columns[i].foldCase = false;
                names << quoteIdent(c.columns[i]);
            }
            head += u'(' + names.join(QLatin1String(", ")) + u')';
        }
        qs.ctes.insert(c.name.name, columns);
        with << head + QLatin1String(" AS (") + cq.sql + u')';
    }
    std::vector<CoreOut> cores;
    for (const SelectCore& c : q.cores)
        cores.push_back(core(c, &qs, q.cores.size() == 1));
    QString sql = with.isEmpty() ? QString() : QLatin1String("WITH ") + with.join(QLatin1String(", ")) + u' ';
    for (size_t i = 0; i < cores.size(); ++i) {
        if (i > 0) {
            const QString& op = q.setOps[i - 1];
            // MINUS becomes EXCEPT; other set operators pass through as written.
            sql += u' ' + (op == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op) + u' ';
        }
        sql += cores[i].sql;
        out.columnsKnown = out.columnsKnown && cores[i].columnsKnown;
    }
    // Names come from the first branch. A null or unknown type is filled from a later branch, and
    // notNull holds only if every branch's column is not null. For example, NULL in the first
    // branch and INTEGER NOT NULL in the second give a nullable INTEGER.
    out.columns = cores[0].columns;
    for (size_t i = 1; i < cores.size(); ++i)
        for (size_t k = 0; k < out.columns.size(); ++k) {
            // A column of a set operation may be null when any branch's may.
            const bool notNull = out.columns[k].type.notNull && k < cores[i].columns.size() && cores[i].columns[k].type.notNull;
            if (k < cores[i].columns.size() && (out.columns[k].type.isNull() || out.columns[k].type.base == SqlType::Base::Unknown))
                out.columns[k].type = cores[i].columns[k].type;
            out.columns[k].type.notNull = notNull;
        }
    WindowRewrite* const saved = rewrite_;
    rewrite_ = nullptr;  // ORDER BY is outside the blocks' selections
    if (!q.orderBy.empty())
        sql += QLatin1String(" ORDER BY ") + orderBy(q.orderBy, cores.size() == 1 ? cores[0].scope.get() : nullptr, out.columns);
    if (q.fetchFirst || q.offset) {
        // SQLite needs LIMIT before OFFSET, so OFFSET alone is emitted as LIMIT -1, which means no
        // limit.
        sql += QLatin1String(" LIMIT ") + (q.fetchFirst ? expr(*q.fetchFirst, qs).text : QStringLiteral("-1"));
        if (q.offset)
            sql += QLatin1String(" OFFSET ") + expr(*q.offset, qs).text;
    }
    rewrite_ = saved;
    out.sql = sql;
    return out;
}

Emitter::CoreOut Emitter::core(const SelectCore& c, const Scope* parent, bool allowWindowRewrite)
{
    CoreOut out;
    out.scope = std::make_unique<Scope>();
    Scope& sc = *out.scope;
    sc.parent = parent;
    if (c.nested) {
        // A parenthesised query used as a branch is wrapped as SELECT * FROM (...).
        const QueryOut q = query(*c.nested, parent);
        out.sql = QLatin1String("SELECT * FROM (") + q.sql + u')';
        out.columns = q.columns;
        out.columnsKnown = q.columnsKnown;
        return out;
    }
    WindowRewrite* const saved = rewrite_;
    rewrite_ = nullptr;  // FROM subqueries keep their own
    for (const FromItem& fi : c.from) {
        const size_t first = sc.sources.size();
        sc.sources.push_back(source(fi.first, sc));
        for (const JoinClause& j : fi.joins) {
            Source r = source(j.right, sc);
            // LEFT makes the right side nullable. RIGHT makes every source already in this FROM
            // item nullable, and FULL does both. Sources from earlier comma-separated items are
            // unaffected.
            if (j.type == JoinClause::Type::Left || j.type == JoinClause::Type::Full)
                r.nullable = true;
            if (j.type == JoinClause::Type::Right || j.type == JoinClause::Type::Full)
                for (size_t k = first; k < sc.sources.size(); ++k)
                    sc.sources[k].nullable = true;
            sc.sources.push_back(std::move(r));
        }
    }
    WindowRewrite rw;
    rw.enabled = allowWindowRewrite && windowAggregates_ && c.groupBy.empty() && !c.having;
    rewrite_ = &rw;
    // The destructor puts the outer rewrite_ back on every exit, including the early return below.
    struct Restore {
        Emitter* self;
        WindowRewrite* saved;
        ~Restore() { self->rewrite_ = saved; }
    } restore{this, saved};

    std::vector<ExprPtr> whereLeft;
    bool reordered = false;
    // The conditions to emit as WHERE come back in whereLeft, and reordered reports whether the
    // joins were reordered.
    const FromPlan plan = fromWithOuterJoins(sc, c, whereLeft, reordered);
    QString from = plan.text();

    QStringList items;
    for (const SelectItem& item : c.items) {
        if (!item.star) {
            const Sql v = expr(*item.expr, sc);
            ColumnDesc d;
            d.name = outputName(item);
            d.type = v.type;
            d.plain = v.plain;
            out.columns.push_back(d);
            items << v.text + QLatin1String(" AS ") + quoteName(d.name);
            continue;
        }
        std::vector<const Source*> of;
        if (item.starOf.empty()) {
            for (const Source& s : sc.sources)
                of.push_back(&s);
            // A bare * is kept unless the joins were reordered. In that case each source's .* is
            // listed in FROM order, but only if every source has an sqlName; otherwise * is used.
            bool qualifiable = reordered;
            for (const Source* s : of)
                qualifiable = qualifiable && !s->sqlName.isEmpty();
            if (qualifiable) {
                // The joins were reordered: keep Oracle's column order.
                QStringList stars;
                for (const Source* s : of)
                    stars << s->sqlName + QLatin1String(".*");
                items << stars.join(QLatin1String(", "));
            } else {
                items << QStringLiteral("*");
            }
        } else {
            // For t.* the probe name ends in "*", and localSourceIndex ignores that last part;
            // schema.t.* passes the schema too.
            Expr probe;
            probe.kind = Expr::Kind::Name;
            probe.name = item.starOf;
            probe.name.push_back({QStringLiteral("*"), true});
            const int i = localSourceIndex(sc, probe);
            if (i < 0)
                oraError(904, QStringLiteral("\"%1\": invalid identifier").arg(item.starOf.back().name));
            of.push_back(&sc.sources[static_cast<size_t>(i)]);
            items << of.back()->sqlName + QLatin1String(".*");
        }
        // Star columns are made nullable for outer-joined sources, and any source with unknown
        // columns leaves the block's columns unknown.
        for (const Source* s : of) {
            out.columnsKnown = out.columnsKnown && s->columnsKnown;
            for (ColumnDesc d : s->columns) {
                if (s->nullable)
                    d.type.notNull = false;
                out.columns.push_back(d);
            }
        }
    }

    QStringList conditions;
    for (const ExprPtr& w : whereLeft) {
        conditions << wrap(expr(*w, sc), kAnd + 1);
        // A WHERE condition that sourcesOf rejects stops the aggregate copy from pruning joins.
        if (!rw.aggregates.empty() && !sourcesOf(*w, sc, rw.used))
            rw.prunable = false;
    }
    const QString where = conditions.join(QLatin1String(" AND "));
    QString tail;
    if (!where.isEmpty())
        tail += QLatin1String(" WHERE ") + where;
    if (!c.groupBy.empty()) {
        QStringList g;
        for (const ExprPtr& e : c.groupBy)
            g << expr(*e, sc).text;
        tail += QLatin1String(" GROUP BY ") + g.join(QLatin1String(", "));
    }
    if (c.having)
        tail += QLatin1String(" HAVING ") + expr(*c.having, sc).text;

    // Window aggregates gathered while emitting the items are computed once in a W__AGG subquery.
    // It has no GROUP BY, so it returns one row, and it is put first in FROM with the same WHERE.
    if (!rw.aggregates.empty()) {
        if (sc.correlated) {
            // The copy of FROM/WHERE would need the enclosing block: keep the window.
            rewrite_ = saved;
            // The block is compiled again with the rewrite disabled, and the scope built so far is
            // discarded.
            return core(c, parent, false);
        }
        // MAX and MIN do not change when an outer join repeats rows, so the
        // copy keeps only the LEFT JOINs that what it reads needs.
        const QString aggregateFrom = rw.prunable && !plan.ansi ? plan.textKeeping(rw.used) : from;
        QString aggregate = QLatin1String("(SELECT ") + rw.aggregates.join(QLatin1String(", ")) + QLatin1String(" FROM ") + aggregateFrom;
        if (!where.isEmpty())
            aggregate += QLatin1String(" WHERE ") + where;
        from = aggregate + QLatin1String(") AS W__AGG, ") + from;
    }
    out.sql = QLatin1String(c.distinct ? "SELECT DISTINCT " : "SELECT ") + items.join(QLatin1String(", ")) + QLatin1String(" FROM ")
              + from + tail;
    return out;
}

}  // namespace est30::db::sqlite::dialect
