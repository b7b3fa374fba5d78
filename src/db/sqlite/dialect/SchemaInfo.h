#pragma once
// Columns and declared types of the tables the statements read, asked of the
// connection once per table.
#include "db/sqlite/dialect/SqlType.h"

#include <QString>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace est30::db::sqlite::dialect {

struct TableColumn {
    QString name;
    SqlType type;
};

struct TableInfo {
    bool exists = false;
    std::vector<TableColumn> columns;
};

class SchemaInfo {
public:
    explicit SchemaInfo(sqlite3* db) : db_(db) {}
    // Null when there is no connection to ask (nothing is known then).
    const TableInfo* table(const QString& name);
    void clear() { cache_.clear(); }

private:
    sqlite3* db_;
    std::unordered_map<QString, TableInfo> cache_;  // node-based: pointers stay valid
};

}  // namespace est30::db::sqlite::dialect
