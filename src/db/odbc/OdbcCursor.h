#pragma once
// One running statement over ODBC. Rows come from the driver in blocks
// (column-wise arrays bound with SQLBindCol); a result with a long column
// (LOB, LONG, text without a size) is read with SQLGetData row by row.
#include "db/Driver.h"

#include <QByteArray>
#include <exception>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace est30::db::odbc {

class OdbcConnection;

// How a column of an ODBC type shows in the layer: dates and times as
// date-times, exact numbers of scale 0 as integers, other numbers as floats,
// binary as blobs, the rest as text.
FieldType fieldTypeFor(SQLSMALLINT sqlType, SQLSMALLINT scale);

class OdbcCursor : public Cursor {
public:
    // Takes the statement (already executed, with a result set). The first
    // block is fetched at once, so a failing query fails here.
    OdbcCursor(std::shared_ptr<OdbcConnection> conn, SQLHSTMT stmt);
    ~OdbcCursor() override;

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_.at(static_cast<size_t>(i)).info; }
    bool next() override;
    Value value(int i) const override;

private:
    enum class Fetch { Int64, Double, Timestamp, Text, Binary };
    struct Column {
        ColumnInfo info;
        Fetch fetch = Fetch::Text;
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLLEN width = 0;  // bytes per row in the bound buffer
        bool longData = false;
        QByteArray buffer;
        std::vector<SQLLEN> indicators;
    };

    void describe();
    void bindBlock();
    bool fetchBlock();
    void readRowByGetData();
    Value boundValue(const Column& c, size_t row) const;
    Value getData(int i, const Column& c);
    void ensureOpen() const;
    [[noreturn]] static void throwTooLong(const Column& c);

    std::shared_ptr<OdbcConnection> conn_;
    SQLHSTMT stmt_;
    std::vector<Column> columns_;
    bool rowByRow_ = false;
    SQLULEN blockSize_ = 1;
    SQLULEN fetched_ = 0;
    std::vector<SQLUSMALLINT> status_;
    size_t row_ = 0;          // row of the block handed out last
    bool pending_ = false;    // the first block is fetched and not yet handed out
    bool done_ = false;
    std::exception_ptr failure_;    // of the row after the block's last, thrown when it is reached
    std::vector<Value> rowValues_;  // the current row in row-by-row mode
};

// An empty result for DML, DDL and blocks.
class OdbcDoneCursor : public Cursor {
public:
    explicit OdbcDoneCursor(int64_t changes) : changes_(changes) {}
    int columnCount() const override { return 0; }
    const ColumnInfo& column(int) const override;
    bool next() override { return false; }
    Value value(int) const override { return {}; }
    int64_t rowsAffected() const override { return changes_; }

private:
    int64_t changes_;
};

}  // namespace est30::db::odbc
