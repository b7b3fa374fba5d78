// Whole statements: queries with their result columns' types, DML, and
// anonymous blocks as a list of statements to run in one savepoint.
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/TreeDepth.h"

namespace est30::db::sqlite::dialect {

namespace {

// Upper-cases and dot-joins the name for PLS messages.
QString dotted(const std::vector<Ident>& parts)
{
    QStringList t;
    for (const Ident& p : parts)
        t << p.name.toUpper();
    return t.join(u'.');
}

// Matches ignoring case regardless of foldCase; used only for DML target columns.
const ColumnDesc* findColumn(const Source& s, const Ident& column)
{
    for (const ColumnDesc& c : s.columns)
        if (c.name.compare(column.name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

}  // namespace

Translation Emitter::translate(const Statement& st)
{
    // The tree depth is checked before anything is emitted.
    checkTreeDepth(st);
    Translation t;
    switch (st.kind) {
    case Statement::Kind::Query: {
        const QueryOut q = query(*st.query, nullptr);
        t.kind = Translation::Kind::Query;
        t.statements << q.sql;
        if (q.columnsKnown)
            for (const ColumnDesc& c : q.columns)
                t.columnHints.push_back(c.plain ? FieldType::Unknown : c.type.fieldType());
        break;
    }
    case Statement::Kind::Insert:
    case Statement::Kind::Update:
    case Statement::Kind::Delete:
        t.kind = Translation::Kind::Dml;
        t.statements << dml(st);
        break;
    case Statement::Kind::Block:
        t.kind = Translation::Kind::Block;
        for (const Statement& inner : st.body)
            t.statements << (inner.kind == Statement::Kind::Call ? blockCall(*inner.call) : dml(inner));
        break;
    case Statement::Kind::SetRole:
        t.kind = Translation::Kind::SetRole;
        t.role = st.role;
        t.password = st.password;
        break;
    case Statement::Kind::Transaction:
        t.kind = Translation::Kind::Transaction;
        t.savepoint = st.savepoint.name;
        // Any verb other than COMMIT, ROLLBACK or SAVEPOINT maps to RollbackTo.
        t.verb = st.verb == QLatin1String("COMMIT")      ? Translation::Verb::Commit
                 : st.verb == QLatin1String("ROLLBACK")  ? Translation::Verb::Rollback
                 : st.verb == QLatin1String("SAVEPOINT") ? Translation::Verb::Savepoint
                                                         : Translation::Verb::RollbackTo;
        break;
    case Statement::Kind::Call:
    case Statement::Kind::Null:
        oraError(900, QStringLiteral("invalid SQL statement"));
    }
    return t;
}

QString Emitter::blockCall(const Expr& e)
{
    const Routine* r = findRoutine(e.name);
    if (!r)
        oraError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(dotted(e.name)));
    if (!r->procedure)
        oraError(6550, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(dotted(e.name)));
    if (e.over || e.star || e.distinct)
        oraError(6550, QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
    // Arguments are evaluated in an empty scope, so a column name among them finds no source and
    // reports 904.
    const Scope none;
    QStringList args;
    for (const ExprPtr& a : e.args)
        args << expr(*a, none).text;
    return QStringLiteral("SELECT %1(%2)").arg(r->sqlFunction, args.join(QLatin1String(", ")));
}

QString Emitter::dml(const Statement& st)
{
    Scope sc;
    // The target is the only source, so WHERE and SET values can name only its columns.
    sc.sources.push_back(source(st.target, sc));
    const Source& target = sc.sources.front();
    // A value given to a column takes the column's type, as Oracle converts it.
    auto valueFor = [&](const Ident& column, const Expr& value) {
        const Sql v = expr(value, sc);
        // With unknown target columns the value is emitted as is. Otherwise an unknown column
        // reports 904, and the value is converted by convertLike to the column's type.
        if (!target.columnsKnown)
            return v.text;
        const ColumnDesc* c = findColumn(target, column);
        if (!c)
            oraError(904, QStringLiteral("\"%1\": invalid identifier").arg(column.name));
        return convertLike(v, c->type).text;
    };
    switch (st.kind) {
    case Statement::Kind::Delete: {
        QString sql = QLatin1String("DELETE FROM ") + target.fromSql;
        if (st.where)
            sql += QLatin1String(" WHERE ") + expr(*st.where, sc).text;
        return sql;
    }
    case Statement::Kind::Update: {
        QStringList sets;
        for (const auto& [column, value] : st.sets)
            sets << quoteIdent(column) + QLatin1String(" = ") + valueFor(column, *value);
        QString sql = QLatin1String("UPDATE ") + target.fromSql + QLatin1String(" SET ") + sets.join(QLatin1String(", "));
        if (st.where)
            sql += QLatin1String(" WHERE ") + expr(*st.where, sc).text;
        return sql;
    }
    case Statement::Kind::Insert: {
        // INSERT names the table itself; an alias means nothing there.
        QString table = target.fromSql;
        // Cuts at the first " AS ", so "EMP" AS "E" becomes "EMP".
        const qsizetype as = table.indexOf(QLatin1String(" AS "));
        if (as > 0)
            table.truncate(as);
        std::vector<Ident> columns = st.columns;
        QString sql = QLatin1String("INSERT INTO ") + table;
        if (!columns.empty()) {
            QStringList names;
            for (const Ident& c : columns)
                names << quoteIdent(c);
            sql += QLatin1String(" (") + names.join(QLatin1String(", ")) + u')';
        } else if (target.columnsKnown) {
            for (const ColumnDesc& c : target.columns)
                columns.push_back({c.name, false});
        }
        // INSERT ... SELECT skips the count check, and the query is compiled with no enclosing
        // scope.
        if (st.query)
            return sql + u' ' + query(*st.query, nullptr).sql;
        // More columns than values reports 947, and fewer reports 913; for example, three columns
        // and two values give 947.
        if (!columns.empty() && columns.size() != st.values.size())
            oraError(columns.size() > st.values.size() ? 947 : 913,
                     columns.size() > st.values.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
        QStringList values;
        for (size_t i = 0; i < st.values.size(); ++i)
            values << (columns.empty() ? expr(*st.values[i], sc).text : valueFor(columns[i], *st.values[i]));
        return sql + QLatin1String(" VALUES (") + values.join(QLatin1String(", ")) + u')';
    }
    default:
        break;
    }
    // Reached only for statement kinds that are not INSERT, UPDATE or DELETE.
    oraError(900, QStringLiteral("invalid SQL statement"));
}

}  // namespace est30::db::sqlite::dialect
