#include "db/sqlite/dialect/SchemaInfo.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace est30::db::sqlite::dialect {

const TableInfo* SchemaInfo::table(const QString& name)
{
    if (!db_)
        return nullptr;
    const QString key = name.toUpper();
    auto it = cache_.find(key);
    if (it != cache_.end())
        return &it->second;
    TableInfo info;
    sqlite3_stmt* st = nullptr;
    static const char sql[] = "SELECT name, type, \"notnull\", hidden, pk FROM pragma_table_xinfo(?1)";
    // A schema that cannot be read now (another process holds the lock, a
    // read error) fails as such: it says nothing of the table.
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        throw DbError(oracleStyleMessage(QString::fromUtf8(sqlite3_errmsg(db_))));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    int keyColumns = 0;
    int rowidColumn = -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        info.exists = true;
        if (sqlite3_column_int(st, 3) == 1)
            continue;  // hidden column of a virtual table
        TableColumn c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        c.type = SqlType::fromDeclared(declared, sqlite3_column_int(st, 2) != 0);
        if (sqlite3_column_int(st, 4) > 0) {
            ++keyColumns;
            if (declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                rowidColumn = static_cast<int>(info.columns.size());
        }
        info.columns.push_back(std::move(c));
    }
    // A lone INTEGER PRIMARY KEY is the rowid: never null, whatever "notnull" says.
    if (keyColumns == 1 && rowidColumn >= 0)
        info.columns[static_cast<size_t>(rowidColumn)].type.notNull = true;
    const QString failure = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    if (!failure.isNull())
        throw DbError(oracleStyleMessage(failure));
    // A missing table is not remembered: it may be created later.
    if (!info.exists) {
        static const TableInfo missing;
        return &missing;
    }
    return &cache_.emplace(key, std::move(info)).first->second;
}

}  // namespace est30::db::sqlite::dialect
