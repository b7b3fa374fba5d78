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
#include <memory>
#include <vector>

struct sqlite3;

namespace est30::db::sqlite {

// A server routine reachable from SQL: a package function or a procedure.
struct Routine {
    QString sqlFunction;   // name of the SQLite function that implements it
    bool procedure = false; // called as a statement inside BEGIN ... END;
    // What the function returns, when known; lets comparisons and text
    // contexts convert the way Oracle does.
    FieldType result = FieldType::Unknown;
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

// What the driver does with a translation: bind every ?N from the N-th value
// (dates as Julian-day REALs, an empty text as NULL); run a Block's statements
// inside one savepoint, all or nothing; check a SetRole itself; end, undo or
// mark its transaction for a Transaction. Failures of
// the ora_ functions reach sqlite3_errmsg already worded "ORA-nnnnn: ...".
struct Translation {
    enum class Kind { Query, Dml, Block, SetRole, Transaction };
    Kind kind = Kind::Query;
    // SQLite statements to run in order (one except for blocks). Parameters are
    // written ?N, N being the 1-based ordinal of the '?' in the Oracle text.
    QStringList statements;
    // Query only: per result column, the type the statement itself gives it
    // (Unknown when the engine's declared type is to be trusted). Empty when
    // the result's columns are not known (a '*' over an unknown source).
    std::vector<FieldType> columnHints;
    // SetRole only.
    QString role;
    QString password;
    // Transaction only: what the connection does with its transaction.
    enum class Verb { Commit, Rollback, Savepoint, RollbackTo } verb = Verb::Commit;
    QString savepoint;  // the name as Oracle keeps it (unquoted names upper case)
};

namespace dialect {
class SchemaInfo;
}

class OracleTranslator {
public:
    // db: the connection whose tables the statements read; declared column
    // types come from it. May be null (then no column is known).
    explicit OracleTranslator(Catalog catalog, sqlite3* db = nullptr);
    ~OracleTranslator();
    OracleTranslator(const OracleTranslator&) = delete;
    OracleTranslator& operator=(const OracleTranslator&) = delete;

    // Input: Oracle SQL with parameters already written as '?'. Throws DbError
    // naming the construct when the statement is outside the supported subset.
    // Results are cached by text (SET ROLE excepted: it holds a password); the
    // reference stays valid at least until the next call.
    const Translation& translate(const QString& oracleSql);

    // Forgets translations and column types (after the schema changed).
    void clearCache();

    // MAX(..) OVER () and MIN(..) OVER () over a whole selection written as a
    // one-row aggregate of the same FROM and WHERE instead of a window. Saves
    // buffering when nearly every row is selected (about 20% on the unblocked
    // report) but reads the rows twice, which costs more on selective runs
    // (1.5-3x on the blocked report and on date ranges), so it is off unless
    // EST30_DIALECT_WINDOW_AGGREGATES=1 or this turns it on.
    void setWindowAggregates(bool on);

private:
    Catalog catalog_;
    bool windowAggregates_ = false;
    std::unique_ptr<dialect::SchemaInfo> schema_;
    QHash<QString, std::shared_ptr<const Translation>> cache_;
    QHash<QString, std::shared_ptr<const Translation>> retired_;
    std::shared_ptr<const Translation> lastRole_;
    // The last text asked for (a statement run once per row of another
    // asks again and again): compared, not hashed.
    QString lastText_;
    std::shared_ptr<const Translation> last_;
};

// The largest text, blob or row an embedded connection builds or stores.
inline constexpr int kMaxValueBytes = 16 << 20;

// Registers the Oracle functions the rewritten statements call (ora_lpad,
// ora_to_char, ...) on one connection, makes LIKE case-sensitive and turns off
// SQLite's reading of unknown "identifiers" as strings. state is that
// connection's session (user, date format, clock); it must outlive the
// connection. Do not run PRAGMA case_sensitive_like afterwards.
void registerOracleFunctions(sqlite3* db, SessionState* state);

}  // namespace est30::db::sqlite
