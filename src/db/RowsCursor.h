#pragma once
// A result already read: its columns and rows, handed out like a running
// statement's, and the failure that ended it, if one did, after its rows.
#include "db/Driver.h"

#include <exception>
#include <vector>

namespace est30::db {

class RowsCursor : public Cursor {
public:
    RowsCursor(std::vector<ColumnInfo> columns, std::vector<std::vector<Value>> rows,
               std::exception_ptr failure = nullptr)
        : columns_(std::move(columns)), rows_(std::move(rows)), failure_(std::move(failure))
    {
    }
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_.at(static_cast<size_t>(i)); }
    bool next() override
    {
        if (++pos_ < static_cast<long long>(rows_.size()))
            return true;
        if (failure_) {
            std::exception_ptr e = std::move(failure_);
            failure_ = nullptr;
            std::rethrow_exception(e);
        }
        return false;
    }
    Value value(int i) const override { return rows_.at(static_cast<size_t>(pos_)).at(static_cast<size_t>(i)); }
    void takeRow(std::vector<Value>& row) override { row.swap(rows_.at(static_cast<size_t>(pos_))); }

private:
    std::vector<ColumnInfo> columns_;
    std::vector<std::vector<Value>> rows_;
    std::exception_ptr failure_;
    long long pos_ = -1;
};

}  // namespace est30::db
