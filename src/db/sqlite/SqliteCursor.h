#pragma once
#include "db/Driver.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace est30::db::sqlite {

class SqliteConnection;
struct StatementMemo;

// One running SELECT. The first row is stepped at once, so a failing
// statement fails when it is opened and the column types are known.
class SqliteCursor : public Cursor {
public:
    // memo: what an earlier run of stmt learnt, if any.
    SqliteCursor(std::shared_ptr<SqliteConnection> conn, QString sql, sqlite3_stmt* stmt,
                 const std::vector<FieldType>& hints, std::shared_ptr<StatementMemo> memo = {});
    ~SqliteCursor() override;

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_.at(static_cast<size_t>(i)); }
    bool next() override;
    Value value(int i) const override;

private:
    bool step();

    std::shared_ptr<SqliteConnection> conn_;
    QString sql_;
    sqlite3_stmt* stmt_;
    std::shared_ptr<StatementMemo> memo_;
    std::vector<ColumnInfo> columns_;
    bool pending_ = false;  // the first row was stepped and not yet handed out
    bool done_ = false;
};

// An empty result for DML and blocks.
class DoneCursor : public Cursor {
public:
    explicit DoneCursor(int64_t changes) : changes_(changes) {}
    int columnCount() const override { return 0; }
    const ColumnInfo& column(int) const override;
    bool next() override { return false; }
    Value value(int) const override { return {}; }
    int64_t rowsAffected() const override { return changes_; }

private:
    int64_t changes_;
};

FieldType typeFromDeclaration(const char* decltype_);

}  // namespace est30::db::sqlite
