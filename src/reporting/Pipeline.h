#pragma once
// The rows a report reads: first, next, end, and the current row's fields.
#include "db/Value.h"

#include <QString>
#include <vector>

namespace est30::reporting {

class Pipeline {
public:
    virtual ~Pipeline() = default;
    // Makes the rows readable (opens the query when it is closed).
    virtual void open() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int fieldCount() const = 0;
    // -1 when the pipeline has no such field; names match without case.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual db::Value value(int index) const = 0;
    // The current row's fields, all of them, into row.
    virtual void readRow(std::vector<db::Value>& row) const {
        const int n = fieldCount();
        row.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            row[static_cast<size_t>(i)] = value(i);
    }

    db::Value value(const QString& name) const {
        const int i = fieldIndex(name);
        return i < 0 ? db::Value() : value(i);
    }
};

}  // namespace est30::reporting
