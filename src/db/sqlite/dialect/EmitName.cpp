// Column names: found in the FROM items of the block or of enclosing blocks,
// with Oracle's errors for unknown and ambiguous names; dotted names that are
// server routines become calls.
#include "db/sqlite/dialect/Emitter.h"
#include "db/sqlite/dialect/Errors.h"

namespace est30::db::sqlite::dialect {

namespace {

// Two identifiers are equal when their names match exactly, or match ignoring case when neither
// was quoted; for example unquoted emp equals unquoted EMP, but a quoted "emp" does not equal EMP.
bool sameIdent(const Ident& ref, const Ident& target)
{
    if (ref.name == target.name)
        return true;
    return !ref.quoted && !target.quoted && ref.name.compare(target.name, Qt::CaseInsensitive) == 0;
}

// A column compares ignoring case only when its descriptor sets foldCase, as source() does for
// schema table columns; columns renamed by a WITH column list have foldCase cleared and compare
// exactly.
bool columnMatches(const Source&, const Ident& ref, const ColumnDesc& c)
{
    if (c.foldCase)
        return ref.name.compare(c.name, Qt::CaseInsensitive) == 0;
    return ref.name == c.name;
}

// Returns the index of the first named source whose name matches table, or -1. When a schema is
// given, the source must also carry that schema, compared ignoring case, so a source with no
// schema never matches a three-part reference.
int findSource(const Scope& sc, const Ident* schema, const Ident& table)
{
    for (size_t i = 0; i < sc.sources.size(); ++i) {
        const Source& s = sc.sources[i];
        if (!s.named || !sameIdent(table, s.name))
            continue;
        if (schema && (s.schema.isEmpty() || schema->name.compare(s.schema, Qt::CaseInsensitive) != 0))
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

// Quotes each part and joins them with dots for error messages, so a.b becomes "a"."b".
QString displayName(const std::vector<Ident>& parts)
{
    QStringList out;
    for (const Ident& p : parts)
        out << u'"' + p.name + u'"';
    return out.join(u'.');
}

[[noreturn]] void invalidIdentifier(const std::vector<Ident>& parts)
{
    oraError(904, QStringLiteral("%1: invalid identifier").arg(displayName(parts)));
}

// The type is copied from the descriptor but made nullable when the source is on the null side of
// an outer join. Without a descriptor the type stays default-constructed.
Sql columnSql(const Source& s, const ColumnDesc* c, const QString& qualifier, const Ident& ref)
{
    Sql out;
    out.text = qualifier.isEmpty() ? quoteIdent(ref) : qualifier + u'.' + quoteIdent(ref);
    out.form = Sql::Form::Column;
    if (c) {
        out.type = c->type;
        if (s.nullable)
            out.type.notNull = false;
        out.plain = c->plain;
    }
    return out;
}

// Flags each scope from the referencing block up to, but not including, the block that owns the
// source. core() reads this flag to drop the window-aggregate rewrite.
void markCorrelated(const Scope* from, const Scope* foundAt)
{
    for (const Scope* s = from; s && s != foundAt; s = s->parent)
        s->correlated = true;
}

}  // namespace

// Only two- or three-part names can name routines. The key is the parts upper-cased and joined
// with dots, so pkg.fn and "PKG"."FN" find the same entry.
const Routine* Emitter::findRoutine(const std::vector<Ident>& parts) const
{
    if (parts.size() < 2 || parts.size() > 3)
        return nullptr;
    QStringList key;
    for (const Ident& p : parts)
        key << p.name.toUpper();
    auto it = catalog_.routines.constFind(key.join(u'.'));
    return it == catalog_.routines.constEnd() ? nullptr : &it.value();
}

Sql Emitter::name(const Expr& e, const Scope& sc)
{
    const std::vector<Ident>& parts = e.name;
    if (e.outerMark)
        oraError(30563, QStringLiteral("outer join operator (+) is not allowed here"));
    if (parts.size() == 1) {
        // Blocks are searched innermost first, so an inner column hides an outer column with the
        // same name.
        for (const Scope* level = &sc; level; level = level->parent) {
            const Source* found = nullptr;
            const ColumnDesc* column = nullptr;
            bool unknown = false;
            for (const Source& s : level->sources) {
                if (!s.columnsKnown) {
                    unknown = true;
                    continue;
                }
                for (const ColumnDesc& c : s.columns) {
                    if (columnMatches(s, parts[0], c)) {
                        // Two matches inside one source do not raise 918; only matches in two
                        // different sources of the same block do.
                        if (found && found != &s)
                            oraError(918, QStringLiteral("column ambiguously defined"));
                        found = &s;
                        column = &c;
                    }
                }
            }
            if (found) {
                markCorrelated(&sc, level);
                return columnSql(*found, column, QString(), parts[0]);
            }
            // When nothing matched but this block has a source with unknown columns, the name is
            // emitted unqualified and untyped; outer blocks are not searched and 904 is not
            // raised.
            if (unknown)
                return columnSql(Source(), nullptr, QString(), parts[0]);
        }
        invalidIdentifier(parts);
    }
    if (parts.size() == 2 || parts.size() == 3) {
        // For three parts, schema.package.routine is tried before schema.table.column. For two
        // parts, columns win and the routine lookup below is only the fallback.
        if (parts.size() == 3) {
            if (const Routine* r = findRoutine(parts))
                return routine(e, *r, sc);
        }
        const Ident* schema = parts.size() == 3 ? &parts[0] : nullptr;
        const Ident& table = parts[parts.size() - 2];
        const Ident& column = parts.back();
        // The innermost block with a matching source decides the result; an unknown column there
        // reports 904 without searching further out.
        for (const Scope* level = &sc; level; level = level->parent) {
            const int i = findSource(*level, schema, table);
            if (i < 0)
                continue;
            const Source& s = level->sources[static_cast<size_t>(i)];
            markCorrelated(&sc, level);
            if (!s.columnsKnown)
                return columnSql(s, nullptr, s.sqlName, column);
            for (const ColumnDesc& c : s.columns)
                if (columnMatches(s, column, c))
                    return columnSql(s, &c, s.sqlName, column);
            invalidIdentifier(parts);
        }
        if (const Routine* r = findRoutine(parts))
            return routine(e, *r, sc);
    }
    invalidIdentifier(parts);
}

// Searches this scope only, with no parent walk and no correlation marking. Sources with unknown
// columns have no descriptors, so a one-part name never matches them. For two or three parts the
// last part is ignored, which lets core() pass a probe ending in "*".
int Emitter::localSourceIndex(const Scope& sc, const Expr& e) const
{
    const std::vector<Ident>& parts = e.name;
    if (parts.size() == 1) {
        int found = -1;
        for (size_t i = 0; i < sc.sources.size(); ++i) {
            const Source& s = sc.sources[i];
            for (const ColumnDesc& c : s.columns) {
                if (columnMatches(s, parts[0], c)) {
                    if (found >= 0 && found != static_cast<int>(i))
                        oraError(918, QStringLiteral("column ambiguously defined"));
                    found = static_cast<int>(i);
                }
            }
        }
        return found;
    }
    if (parts.size() == 2)
        return findSource(sc, nullptr, parts[0]);
    if (parts.size() == 3)
        return findSource(sc, &parts[0], parts[1]);
    return -1;
}

}  // namespace est30::db::sqlite::dialect
