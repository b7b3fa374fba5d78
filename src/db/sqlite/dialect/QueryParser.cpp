// SELECT statements: WITH, compound queries, the select list, FROM items with
// ANSI joins, ORDER BY and the row-limiting clause.
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/Parser.h"

namespace est30::db::sqlite::dialect {

QueryPtr Parser::parseQuery()
{
    // Every query, nested or not, holds a Nesting guard, so subqueries and CTE bodies count toward
    // depth_.
    const Nesting nesting(depth_);
    auto q = std::make_shared<Query>();
    if (acceptWord("WITH")) {
        if (peek().isWord("FUNCTION") || peek().isWord("PROCEDURE"))
            unsupported(QStringLiteral("WITH FUNCTION"));
        // Each CTE is a name, an optional column list and a parenthesised query parsed
        // recursively; commas separate CTEs.
        do {
            Cte c;
            c.name = parseIdent();
            if (acceptSymbol("(")) {
                do
                    c.columns.push_back(parseIdent());
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            expectWord("AS");
            expectSymbol("(");
            c.query = parseQuery();
            expectSymbol(")");
            q->with.push_back(std::move(c));
        } while (acceptSymbol(","));
    }
    // cores and setOps grow in step: setOps[i] joins cores[i] and cores[i + 1]. EXCEPT is stored
    // as MINUS.
    q->cores.push_back(parseCore());
    for (;;) {
        QString op;
        if (acceptWord("UNION"))
            op = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptWord("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else if (acceptWord("MINUS") || acceptWord("EXCEPT"))
            op = QStringLiteral("MINUS");
        else
            break;
        q->setOps.push_back(op);
        q->cores.push_back(parseCore());
    }
    // ORDER BY and the row-limiting clauses follow the last core and apply to the whole compound
    // query.
    if (peek().isWord("ORDER")) {
        next();
        if (peek().isWord("SIBLINGS"))
            unsupported(QStringLiteral("ORDER SIBLINGS BY"));
        expectWord("BY");
        q->orderBy = parseOrderBy();
    }
    if (acceptWord("OFFSET")) {
        // The count is parsed at additive level, so the ROW or ROWS keyword after it ends the
        // expression; either spelling is accepted.
        q->offset = parseAdditive();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST"))
            expectWord("NEXT");
        q->fetchFirst = parseAdditive();
        if (peek().isWord("PERCENT"))
            unsupported(QStringLiteral("FETCH ... PERCENT"));
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        if (peek().isWord("WITH"))
            unsupported(QStringLiteral("FETCH ... WITH TIES"));
        expectWord("ONLY");
    }
    rejectUnsupportedClause();
    return q;
}

SelectCore Parser::parseCore()
{
    SelectCore core;
    // A parenthesised core is a whole query of its own, as in (SELECT ...) UNION (SELECT ...).
    if (acceptSymbol("(")) {
        core.nested = parseQuery();
        expectSymbol(")");
        return core;
    }
    if (!acceptWord("SELECT"))
        oraError(928, QStringLiteral("missing SELECT keyword"));
    // UNIQUE is read as DISTINCT. ALL is the default and may also be written.
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        core.distinct = true;
    else
        acceptWord("ALL");
    parseSelectList(core);
    if (peek().isWord("INTO") || peek().isWord("BULK"))
        unsupported(QStringLiteral("SELECT INTO"));
    if (!acceptWord("FROM"))
        oraError(923, QStringLiteral("FROM keyword not found where expected"));
    // Commas separate FROM items, and ANSI joins stay inside the item they follow.
    do
        core.from.push_back(parseFromItem());
    while (acceptSymbol(","));
    if (acceptWord("WHERE"))
        core.where = parseExpr();
    // Called both after WHERE and after HAVING, so a CONNECT BY or a similar clause in either
    // place is refused by name.
    rejectUnsupportedClause();
    if (peek().isWord("GROUP")) {
        next();
        expectWord("BY");
        if (peek().isWord("ROLLUP") || peek().isWord("CUBE") || peek().isWord("GROUPING"))
            unsupported(QStringLiteral("GROUP BY %1").arg(peek().text));
        do
            core.groupBy.push_back(parseExpr());
        while (acceptSymbol(","));
    }
    if (acceptWord("HAVING"))
        core.having = parseExpr();
    rejectUnsupportedClause();
    return core;
}

void Parser::parseSelectList(SelectCore& core)
{
    do {
        SelectItem item;
        item.begin = peek().begin;
        // The star forms are *, t.* and s.t.*. Up to five tokens of lookahead keep a plain t.c
        // from being taken for one of them.
        if (acceptSymbol("*")) {
            item.star = true;
        } else if ((peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) && peek(1).isSymbol(".")
                   && (peek(2).isSymbol("*")
                       || ((peek(2).kind == Tok::Ident || peek(2).kind == Tok::QuotedIdent) && peek(3).isSymbol(".")
                           && peek(4).isSymbol("*")))) {
            item.star = true;
            item.starOf.push_back(parseIdent());
            next();  // .
            if (!peek().isSymbol("*")) {
                item.starOf.push_back(parseIdent());
                next();  // .
            }
            next();  // *
        } else {
            // SELECT FROM, with an empty list, fails here with 936.
            if (peek().isWord("FROM"))
                oraError(936, QStringLiteral("missing expression"));
            item.expr = parseExpr();
            if (acceptWord("AS")) {
                item.alias = parseIdent();
                item.hasAlias = true;
            } else if (atAlias()) {
                item.alias = parseIdent();
                item.hasAlias = true;
            }
        }
        // Star items have no expression, so their end is the end of the consumed '*'.
        item.end = item.expr ? item.expr->end : lastEnd();
        core.items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

// Reads the first table, then any number of joins. NATURAL may precede any join type, and a plain
// JOIN keeps the default type of JoinClause.
FromItem Parser::parseFromItem()
{
    FromItem item;
    item.first = parseTableRef(true);
    for (;;) {
        JoinClause j;
        if (acceptWord("NATURAL"))
            j.natural = true;
        if (acceptWord("INNER")) {
            j.type = JoinClause::Type::Inner;
        } else if (acceptWord("LEFT")) {
            j.type = JoinClause::Type::Left;
            acceptWord("OUTER");
        } else if (acceptWord("RIGHT")) {
            j.type = JoinClause::Type::Right;
            acceptWord("OUTER");
        } else if (acceptWord("FULL")) {
            j.type = JoinClause::Type::Full;
            acceptWord("OUTER");
        } else if (peek().isWord("CROSS") && peek(1).isWord("APPLY")) {
            unsupported(QStringLiteral("CROSS APPLY"));
        } else if (peek().isWord("OUTER") && peek(1).isWord("APPLY")) {
            unsupported(QStringLiteral("OUTER APPLY"));
        } else if (acceptWord("CROSS")) {
            j.type = JoinClause::Type::Cross;
        } else if (!peek().isWord("JOIN")) {
            if (j.natural)
                failHere();
            break;
        }
        expectWord("JOIN");
        j.right = parseTableRef(true);
        // CROSS and NATURAL joins take no condition. Every other join needs ON or USING, or it
        // fails with 905.
        if (j.type != JoinClause::Type::Cross && !j.natural) {
            if (acceptWord("ON")) {
                j.on = parseExpr();
            } else if (acceptWord("USING")) {
                expectSymbol("(");
                do
                    j.usingColumns.push_back(parseIdent());
                while (acceptSymbol(","));
                expectSymbol(")");
            } else {
                oraError(905, QStringLiteral("missing keyword"));
            }
        }
        item.joins.push_back(std::move(j));
    }
    return item;
}

TableRef Parser::parseTableRef(bool allowAlias)
{
    TableRef t;
    // Only a query may start inside the parentheses, and (a JOIN b) is refused by name.
    if (acceptSymbol("(")) {
        if (!peek().isWord("SELECT") && !peek().isWord("WITH") && !peek().isSymbol("("))
            unsupported(QStringLiteral("parenthesised join"));
        t.subquery = parseQuery();
        expectSymbol(")");
    } else {
        const Token& w = peek();
        if ((w.isWord("TABLE") || w.isWord("LATERAL") || w.isWord("THE")) && peek(1).isSymbol("("))
            unsupported(QStringLiteral("%1 (...) in FROM").arg(w.text));
        if (w.isWord("ONLY") && peek(1).isSymbol("("))
            unsupported(QStringLiteral("ONLY (...) in FROM"));
        if (w.kind != Tok::Ident && w.kind != Tok::QuotedIdent)
            oraError(903, QStringLiteral("invalid table name"));
        // A reserved bare word cannot be a table name, so FROM WHERE fails with 903. Names have at
        // most two parts, so a.b.c fails with 933.
        if (w.kind == Tok::Ident && isReservedWord(w.text))
            oraError(903, QStringLiteral("invalid table name"));
        t.name = parseDottedName();
        if (t.name.size() > 2)
            oraError(933, QStringLiteral("SQL command not properly ended"));
    }
    // Checked before the alias, so that AS OF is refused rather than its AS being read as an alias
    // keyword.
    if (peek().isWord("SAMPLE") || peek().isWord("PARTITION") || (peek().isWord("AS") && peek(1).isWord("OF")))
        unsupported(QStringLiteral("%1 clause in FROM").arg(peek().text));
    if (!allowAlias)
        return t;
    if (acceptWord("AS")) {
        t.alias = parseIdent();
        t.hasAlias = true;
    } else if (atAlias()) {
        t.alias = parseIdent();
        t.hasAlias = true;
    }
    return t;
}

std::vector<OrderItem> Parser::parseOrderBy()
{
    std::vector<OrderItem> items;
    do {
        OrderItem o;
        o.expr = parseExpr();
        // ASC is the default and may also be written. Without NULLS, the nulls field keeps its
        // default.
        if (acceptWord("DESC"))
            o.desc = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                o.nulls = OrderItem::Nulls::First;
            else {
                expectWord("LAST");
                o.nulls = OrderItem::Nulls::Last;
            }
        }
        items.push_back(std::move(o));
    } while (acceptSymbol(","));
    return items;
}

}  // namespace est30::db::sqlite::dialect
