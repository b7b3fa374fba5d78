#pragma once
// Random access to the rows of a forward-only query in bounded memory. Rows
// are read in blocks and only a few blocks stay (the first one always, the
// rest by last use); a block no longer held that lies behind the query's
// position is read by running the statement again from the top. Reading to
// the end counts the rows without keeping them, so a grid can go to the last
// of a million rows with its memory flat.
#include "db/Value.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace est30::db {
class Query;
}

namespace est30::lookup {

class RowCache {
public:
    using Row = std::vector<db::Value>;

    // The query must be forward-only (db::Query::setUnidirectional).
    explicit RowCache(db::Query& query, int blockRows = 256, int heldBlocks = 16);

    // Forgets every row; call after the query was opened, closed or changed.
    void reset();
    // Rows per block; takes effect at the next reset.
    void setBlockRows(int rows);

    // Rows known to exist so far; the total once complete().
    int known() const { return known_; }
    bool complete() const { return complete_; }

    // Reads on until `row` is known to exist or the result ends; false when
    // the result is shorter. Failures of the query propagate.
    bool reach(int row);
    void readToEnd();
    // One row; the reference holds until the next call. Throws
    // std::out_of_range for a row past the end of the result.
    const Row& row(int r);

    // What it cost: executions of the statement and rows read since reset.
    int runs() const { return runs_; }
    long long rowsRead() const { return read_; }
    int heldBlocks() const { return static_cast<int>(blocks_.size()); }

private:
    const std::vector<Row>* held(int block);
    const std::vector<Row>& load(int block);
    void positionAt(int row);
    void keep(int block, std::vector<Row> rows);

    db::Query& query_;
    int blockRows_;
    int pendingBlockRows_;
    int heldBlocks_;
    std::unordered_map<int, std::vector<Row>> blocks_;
    std::list<int> lastUse_;  // most recent first; block 0 is never dropped
    int known_ = 0;
    bool complete_ = true;
    int runs_ = 0;
    long long read_ = 0;
};

}  // namespace est30::lookup
