#pragma once
// Pieces of rewritten SQLite text with what is known about them, and the
// name scopes a SELECT block resolves its columns in.
#include "db/sqlite/dialect/Ast.h"
#include "db/sqlite/dialect/SqlType.h"

#include <QHash>
#include <QString>
#include <vector>

namespace est30::db::sqlite::dialect {

// Precedence of an emitted SQLite expression; an operand of lower precedence
// than its place needs parentheses.
enum Prec : int { kOr = 1, kAnd, kNot, kCompare, kAdd, kMul, kConcat, kUnary, kAtom };

struct Sql {
    enum class Form { Other, Param, TextLiteral, NumberLiteral, Null, Column };
    QString text;
    SqlType type;
    int prec = kAtom;
    Form form = Form::Other;
    bool plain = false;  // a base table's column passed through unchanged
    QString literal;     // TextLiteral: the value; NumberLiteral: the number as written

    // What Oracle converts when it meets a number or a date.
    bool textish() const
    {
        return form == Form::TextLiteral || form == Form::Param || type.base == SqlType::Base::Text;
    }
};

struct ColumnDesc {
    QString name;  // as Oracle names the column (a table's columns: as declared)
    SqlType type;
    bool plain = false;
    bool foldCase = false;  // a table's column: matched without regard to case
};

struct Source {
    Ident name;             // what qualifiers match: the alias, else the table's own name
    bool named = false;
    QString schema;         // an unaliased SCHEMA.TABLE: the schema, for SCHEMA.TABLE.COLUMN
    QString sqlName;        // the qualifier to write
    QString fromSql;        // the FROM entry to write
    bool columnsKnown = false;
    std::vector<ColumnDesc> columns;
    bool nullable = false;  // the optional side of an outer join
};

struct Scope {
    const Scope* parent = nullptr;
    std::vector<Source> sources;
    QHash<QString, std::vector<ColumnDesc>> ctes;  // WITH names visible here
    // Set when something inside refers to a scope above this one: the block
    // is correlated and cannot be evaluated on its own.
    mutable bool correlated = false;
};

struct QueryOut {
    QString sql;
    std::vector<ColumnDesc> columns;
    bool columnsKnown = true;
};

// Text helpers shared by the emitters.
QString quoteIdent(const Ident& id);
QString quoteName(const QString& exactName);  // always double-quoted
QString quoteLiteral(const QString& text);
QString wrap(const Sql& s, int minPrec);
Sql makeSql(QString text, SqlType type, int prec = kAtom, Sql::Form form = Sql::Form::Other);

// Oracle's implicit conversions.
Sql toNumber(const Sql& s);        // a text or bind meeting a number
Sql toDate(const Sql& s);          // a text or bind meeting a date (session date format)
Sql dateAsText(const Sql& s);      // a date in a text context
Sql nativeText(const Sql& s);      // a date or a non-integer number in a text context SQLite handles itself
Sql convertLike(const Sql& s, const SqlType& target);  // s taking the type of a neighbour (NVL, DECODE results)
void harmonize(Sql& a, Sql& b);    // both sides of a comparison
// a || b || ...: nulls skipped, null only when every operand is null.
Sql concatenate(const std::vector<Sql>& parts);

}  // namespace est30::db::sqlite::dialect
