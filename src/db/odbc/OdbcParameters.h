#pragma once
// The values of a statement bound to its '?' markers with their ODBC types.
#include "db/Value.h"

#include <QByteArray>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace est30::db::odbc {

// Owns the buffers the driver reads at execution; keep it alive until the
// statement has run. An empty text is bound as an empty string: Oracle reads
// it as null by itself, and other servers keep what was written.
class OdbcParameters {
public:
    explicit OdbcParameters(const std::vector<Value>& values);
    // Binds every value to the statement. Throws DbError.
    void bind(SQLHSTMT stmt);

private:
    struct Slot {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN columnSize = 1;
        SQLSMALLINT digits = 0;
        SQLINTEGER int32 = 0;
        SQLBIGINT int64 = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT stamp{};
        QByteArray bytes;  // text as UTF-16, or blob
        SQLLEN indicator = 0;
    };
    std::vector<Slot> slots_;
};

// A Julian day as an ODBC timestamp (milliseconds kept in the fraction).
SQL_TIMESTAMP_STRUCT toTimestamp(double julianDay);
// And back.
double fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts);

}  // namespace est30::db::odbc
