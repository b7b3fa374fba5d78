#pragma once
// The parsed form of the Oracle statements the module sends: queries, DML,
// anonymous blocks and SET ROLE. Only what the rewriter needs is kept.
#include <QString>
#include <memory>
#include <vector>

namespace est30::db::sqlite::dialect {

struct Expr;
struct Query;
using ExprPtr = std::shared_ptr<Expr>;
using QueryPtr = std::shared_ptr<Query>;

// An identifier: unquoted ones are stored upper case, quoted ones as written.
struct Ident {
    QString name;
    bool quoted = false;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct WindowSpec {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    QString frame;  // ROWS/RANGE clause, already in SQLite's words
};

struct Expr {
    enum class Kind {
        Null,         // NULL or ''
        String,       // text: the value
        Number,       // text: as written
        Param,        // param
        Name,         // name: 1 to 3 parts; outerMark for "(+)"
        Unary,        // op "-" or "+", args[0]
        Binary,       // op "+" "-" "*" "/" "||", args[0..1]
        Compare,      // op "=" "<>" "<" "<=" ">" ">=", args[0..1]
        Not,          // args[0]
        And,          // args (flattened)
        Or,           // args (flattened)
        IsNull,       // args[0]; negated for IS NOT NULL
        Like,         // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        Between,      // args[0] BETWEEN args[1] AND args[2]; negated
        In,           // args[0] IN (args[1..]) or IN (query); negated
        Exists,       // query
        Case,         // operand (simple CASE) or null; args: when, then, when, then...; elseExpr
        Call,         // name (dotted), args; star for COUNT(*); distinct; over
        Subquery,     // scalar subquery: query
        DateLiteral,  // DATE 'YYYY-MM-DD': text
        Sysdate,
        User,
    };
    Kind kind = Kind::Null;
    QString op;
    QString text;
    std::vector<Ident> name;
    bool outerMark = false;
    int param = 0;
    bool negated = false;
    bool distinct = false;
    bool star = false;        // COUNT(*)
    bool parens = false;      // Call written with parentheses
    std::vector<ExprPtr> args;
    ExprPtr operand;
    ExprPtr elseExpr;
    QueryPtr query;
    std::shared_ptr<WindowSpec> over;
    int begin = 0;  // source span, for the names Oracle gives unaliased columns
    int end = 0;
};

struct SelectItem {
    ExprPtr expr;                   // null for * and T.*
    std::vector<Ident> starOf;      // T.* : the qualifier; empty for *
    bool star = false;
    Ident alias;
    bool hasAlias = false;
    int begin = 0;
    int end = 0;
};

struct TableRef {
    std::vector<Ident> name;  // table: 1 or 2 parts
    QueryPtr subquery;        // or an inline view
    Ident alias;
    bool hasAlias = false;
};

struct JoinClause {
    enum class Type { Inner, Left, Right, Full, Cross } type = Type::Inner;
    TableRef right;
    ExprPtr on;
    std::vector<Ident> usingColumns;
    bool natural = false;
};

struct FromItem {
    TableRef first;
    std::vector<JoinClause> joins;  // ANSI joins hanging off the first table
};

struct SelectCore {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    QueryPtr nested;  // a parenthesised query standing as one branch of a compound
};

struct Cte {
    Ident name;
    std::vector<Ident> columns;
    QueryPtr query;
};

struct Query {
    std::vector<Cte> with;
    std::vector<SelectCore> cores;
    std::vector<QString> setOps;  // between cores: UNION, UNION ALL, INTERSECT, MINUS
    std::vector<OrderItem> orderBy;
    ExprPtr fetchFirst;
    ExprPtr offset;
};

struct Statement {
    enum class Kind { Query, Insert, Update, Delete, Call, Block, SetRole, Null, Transaction };
    Kind kind = Kind::Query;
    QueryPtr query;                                 // Query; INSERT ... SELECT
    TableRef target;                                // DML
    std::vector<Ident> columns;                     // INSERT column list
    std::vector<ExprPtr> values;                    // INSERT VALUES
    std::vector<std::pair<Ident, ExprPtr>> sets;    // UPDATE SET
    ExprPtr where;                                  // UPDATE, DELETE
    ExprPtr call;                                   // Call: a Name or Call expression
    std::vector<Statement> body;                    // Block
    QString role;
    QString password;
    // Transaction: COMMIT, ROLLBACK, SAVEPOINT or ROLLBACK TO; the savepoint's name.
    QString verb;
    Ident savepoint;
};

}  // namespace est30::db::sqlite::dialect
