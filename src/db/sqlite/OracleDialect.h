#pragma once
// Oracle dialect on SQLite: the module's statements are written for Oracle and
// run unchanged; this layer rewrites each one into SQLite SQL once and supplies
// the Oracle functions SQLite lacks.
#include "db/Value.h"
#include "db/sqlite/SessionState.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace est30::db::sqlite {

// A server routine reachable from SQL: a package function or a procedure.
struct Routine {
    QString sqlFunction;   // name of the SQLite function that implements it
    bool procedure = false; // called as a statement inside BEGIN ... END;
};

// What the rewriter needs to know of the server's objects.
struct Catalog {
    // Schema names (upper case); SCHEMA.OBJECT becomes the table SCHEMA__OBJECT.
    QSet<QString> schemas;
    // Dotted routine names in upper case ("KRELO.PKG_KRELO.GET_EMPRESA",
    // "KRELO.SET_NLS_PARAMETERS"); called with or without parentheses.
    QHash<QString, Routine> routines;
};

// The table name that SCHEMA.OBJECT maps to ("KRELO_PCP.LOTE_ENTRADA" -> "KRELO_PCP__LOTE_ENTRADA").
QString mappedTableName(const QString& schema, const QString& object);

struct Translation {
    enum class Kind { Query, Dml, Block, SetRole };
    Kind kind = Kind::Query;
    // SQLite statements to run in order (one except for blocks). Parameters are
    // written ?N, N being the 1-based ordinal of the '?' in the Oracle text.
    QStringList statements;
    // Query only: per result column, the type the statement itself gives it
    // (Unknown when the engine's declared type is to be trusted).
    std::vector<FieldType> columnHints;
    // SetRole only.
    QString role;
    QString password;
};

class OracleTranslator {
public:
    explicit OracleTranslator(Catalog catalog);
    // Input: Oracle SQL with parameters already written as '?'. Throws DbError
    // naming the construct when the statement is outside the supported subset.
    // Results are cached by text.
    const Translation& translate(const QString& oracleSql);

private:
    Catalog catalog_;
    QHash<QString, Translation> cache_;
};

// Registers the Oracle functions and operators the rewritten statements call
// (DECODE, NVL, LPAD, TO_CHAR, ...) on one connection; state is that
// connection's session (date format for dates in text contexts).
void registerOracleFunctions(sqlite3* db, SessionState* state);

}  // namespace est30::db::sqlite
