#pragma once
// Writes the SQLite text of a parsed Oracle statement: schema-qualified names
// mapped, (+) joins turned into LEFT JOINs, Oracle functions and operators
// given Oracle's results, result columns named as Oracle names them.
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/dialect/Emitted.h"
#include "db/sqlite/dialect/SchemaInfo.h"

#include <QSet>

namespace est30::db::sqlite::dialect {

class Emitter {
public:
    Emitter(const Catalog& catalog, SchemaInfo& schema, const QString& source, bool windowAggregates);
    Translation translate(const Statement& st);

    // Expressions (EmitExpr.cpp)
    Sql expr(const Expr& e, const Scope& sc);
    // Function calls and server routines (EmitCall.cpp)
    Sql call(const Expr& e, const Scope& sc);
    Sql routine(const Expr& e, const Routine& r, const Scope& sc);

private:
    struct CoreOut {
        QString sql;
        std::vector<ColumnDesc> columns;
        bool columnsKnown = true;
        std::unique_ptr<Scope> scope;
    };
    // One-row aggregate standing in for MAX(..) OVER () in the block being written.
    struct WindowRewrite {
        bool enabled = false;
        QStringList aggregates;
        QSet<size_t> used;      // FROM items the aggregates and the WHERE read
        bool prunable = true;   // false when that is not known for sure
    };
    // The FROM clause of a block: the comma-joined items, then the LEFT JOINs
    // made from (+) marks, each with the items its ON list needs.
    struct FromPlan {
        struct Entry {
            size_t source;
            QString sql;  // an item, or " LEFT JOIN item ON ..."
            bool outer;
        };
        std::vector<Entry> entries;  // in the order written
        std::vector<QSet<size_t>> needs;
        bool ansi = false;           // ANSI joins as written: not taken apart
        QString text() const { return textKeeping({}, true); }
        // The inner items and only the outer ones in keep (and what they need).
        QString textKeeping(QSet<size_t> keep, bool all = false) const;
    };

    // The kinds of expression, one function each (EmitExpr.cpp)
    Sql literalExpr(const Expr& e);
    Sql arithmeticExpr(const Expr& e, const Scope& sc);
    Sql logicalExpr(const Expr& e, const Scope& sc);
    Sql membershipExpr(const Expr& e, const Scope& sc);
    Sql caseExpr(const Expr& e, const Scope& sc);

    // Queries (EmitQuery.cpp)
    QueryOut query(const Query& q, const Scope* parent);
    CoreOut core(const SelectCore& c, const Scope* parent, bool allowWindowRewrite);
    Source source(const TableRef& t, const Scope& sc);
    QString orderBy(const std::vector<OrderItem>& items, const Scope* sc, const std::vector<ColumnDesc>& outputs);
    QString window(const WindowSpec& w, const Scope& sc);
    QString outputName(const SelectItem& item) const;
    // (+) joins (OuterJoin.cpp): the FROM text and what stays in WHERE.
    FromPlan fromWithOuterJoins(Scope& sc, const SelectCore& c, std::vector<ExprPtr>& whereLeft, bool& reordered);
    // The FROM items of this block that e reads; false when that cannot be told.
    bool sourcesOf(const Expr& e, const Scope& sc, QSet<size_t>& out) const;

    // Statements (EmitStatement.cpp)
    QString dml(const Statement& st);
    QString blockCall(const Expr& e);

    // Name resolution (EmitName.cpp)
    Sql name(const Expr& e, const Scope& sc);
    int localSourceIndex(const Scope& sc, const Expr& nameExpr) const;
    const Routine* findRoutine(const std::vector<Ident>& parts) const;

    const Catalog& catalog_;
    SchemaInfo& schema_;
    QString source_;
    bool windowAggregates_;
    WindowRewrite* rewrite_ = nullptr;   // of the block being written
    int aggregateCount_ = 0;
};

}  // namespace est30::db::sqlite::dialect
