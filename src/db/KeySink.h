#pragma once
// Where a statement read ahead sends one value of each row, in row order,
// as the rows are read (the keys of a detail statement run per row).
#include "db/Value.h"

namespace est30::db {

class KeySink {
public:
    virtual ~KeySink() = default;
    // Called on the reading thread; must not block.
    virtual void push(const Value& key) = 0;
    // No more keys will come.
    virtual void end() = 0;
};

}  // namespace est30::db
