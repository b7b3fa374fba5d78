#pragma once
// A real SQLite database for the dialect tests: the KRELO tables a test needs
// under their mapped names, stand-ins for the server routines, and a runner
// that translates Oracle SQL, binds by ordinal and reads rows back as text.
#include "db/sqlite/OracleDialect.h"
#include "db/sqlite/SessionState.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

struct sqlite3;

namespace est30::dialect_test {

struct Date {
    double julian;
};
// A bound value: null, integer, float, text ('' binds as null, as the driver
// binds it) or a date.
using Bind = std::variant<std::monostate, long long, double, QString, Date>;

Date date(int y, int m, int d, int h = 0, int mi = 0, int s = 0);

struct Result {
    QStringList columns;
    // Rows as "a|b|c"; NULL for null; dates as dd/mm/yyyy[ hh:mi:ss].
    QStringList rows;
    std::vector<QStringList> cells;
    QString joined() const { return rows.join(u';'); }
    // The named columns only, rows joined as above.
    QString pick(std::initializer_list<const char*> names) const;
};

class DialectDb {
public:
    DialectDb();
    ~DialectDb();
    DialectDb(const DialectDb&) = delete;
    DialectDb& operator=(const DialectDb&) = delete;

    // Raw SQLite (fixture rows); fails the test on error.
    void exec(const QString& sqliteSql);
    // Translates and runs one Oracle statement or block; throws DbError.
    Result query(const QString& oracleSql, const std::vector<Bind>& binds = {});
    // Translated text of the statements, for tests that look at the rewrite.
    QStringList translated(const QString& oracleSql);
    const db::sqlite::Translation& translation(const QString& oracleSql);
    void clearCache();
    void setWindowAggregates(bool on);

    db::sqlite::SessionState state;
    sqlite3* handle() const { return db_; }

private:
    void createSchema();

    sqlite3* db_ = nullptr;
    std::unique_ptr<db::sqlite::OracleTranslator> translator_;
};

// Rows as one string "a|b;c|d" from a table given the same way, for readable cases.
QString rows(std::initializer_list<const char*> r);

}  // namespace est30::dialect_test
