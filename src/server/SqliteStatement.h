#pragma once
// Small RAII helpers over the SQLite C API used by the server objects and the
// demo builder. Failures become est30::db::DbError.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace est30::server {

// Runs one or more statements without results; throws DbError.
void exec(sqlite3* db, const char* sql);
void exec(sqlite3* db, const QString& sql);

// The connection's last error as a DbError message.
[[noreturn]] void throwSqliteError(sqlite3* db, const QString& context);

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are 1-based, as in SQLite.
    void bindNull(int i);
    void bindInt(int i, int64_t v);
    void bindDouble(int i, double v);
    void bindText(int i, const QString& v);
    void bindStaticText(int i, const char* utf8);  // text that outlives the statement
    void bindBlob(int i, const QByteArray& v);

    // True while a row is available. Throws DbError on failure.
    bool step();
    // Steps a statement without result rows to its end, then resets it.
    void run();
    void reset();

    bool isNull(int col) const;
    int64_t columnInt(int col) const;
    double columnDouble(int col) const;
    QString columnText(int col) const;
    QByteArray columnBlob(int col) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a query expected to give one integer (count(*) and the like).
int64_t queryInt(sqlite3* db, const char* sql);

}  // namespace est30::server
