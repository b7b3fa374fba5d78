#include "lookup/RowCache.h"

#include "db/Query.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace est30::lookup {

RowCache::RowCache(db::Query& query, int blockRows, int heldBlocks)
    : query_(query), blockRows_(std::max(1, blockRows)), pendingBlockRows_(blockRows_), heldBlocks_(std::max(2, heldBlocks))
{
}

void RowCache::setBlockRows(int rows)
{
    pendingBlockRows_ = std::max(1, rows);
}

void RowCache::reset()
{
    blocks_.clear();
    lastUse_.clear();
    blockRows_ = pendingBlockRows_;
    known_ = 0;
    complete_ = !query_.Active() || query_.IsEmpty();
    runs_ = query_.Active() ? 1 : 0;
    read_ = 0;
}

const std::vector<RowCache::Row>* RowCache::held(int block)
{
    const auto it = blocks_.find(block);
    if (it == blocks_.end())
        return nullptr;
    lastUse_.remove(block);
    lastUse_.push_front(block);
    return &it->second;
}

void RowCache::keep(int block, std::vector<Row> rows)
{
    blocks_[block] = std::move(rows);
    lastUse_.remove(block);
    lastUse_.push_front(block);
    while (static_cast<int>(blocks_.size()) > heldBlocks_) {
        auto victim = std::prev(lastUse_.end());
        if (*victim == 0)
            --victim;  // the first rows stay: users come back to the top
        blocks_.erase(*victim);
        lastUse_.erase(victim);
    }
}

void RowCache::positionAt(int row)
{
    // The query holds one row, RecordNo(); past the last one it is at Eof.
    if (query_.Eof() || query_.RecordNo() > row) {
        const bool reruns = query_.RecordNo() != 0;
        query_.First();  // runs the statement again unless still on row 0
        runs_ += reruns;
    }
    while (!query_.Eof() && query_.RecordNo() < row) {
        query_.Next();
        ++read_;
    }
}

const std::vector<RowCache::Row>& RowCache::load(int block)
{
    if (const auto* rows = held(block))
        return *rows;
    static const std::vector<Row> none;
    const int start = block * blockRows_;
    if (!query_.Active() || (complete_ && start >= known_))
        return none;
    positionAt(start);
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(blockRows_));
    const int columns = query_.FieldCount();
    while (!query_.Eof() && static_cast<int>(rows.size()) < blockRows_) {
        Row r;
        r.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            r.push_back(query_.current(c));
        rows.push_back(std::move(r));
        query_.Next();
        ++read_;
    }
    known_ = std::max(known_, start + static_cast<int>(rows.size()));
    if (query_.Eof()) {
        complete_ = true;
        known_ = start + static_cast<int>(rows.size());
        // A statement run again that ends sooner than before: rows past its
        // end vanished on the server meanwhile, and blocks held for them
        // would hand out rows that are no more.
        for (auto it = blocks_.begin(); it != blocks_.end();) {
            if (it->first * blockRows_ >= known_) {
                lastUse_.remove(it->first);
                it = blocks_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (rows.empty())
        return none;
    keep(block, std::move(rows));
    return blocks_.at(block);
}

bool RowCache::reach(int row)
{
    while (!complete_ && known_ <= row) {
        const int before = known_;
        load(known_ / blockRows_);
        if (known_ == before && !complete_)
            break;  // the block was held already: nothing more to learn here
    }
    return row < known_;
}

void RowCache::readToEnd()
{
    reach(INT_MAX - 1);
}

const RowCache::Row& RowCache::row(int r)
{
    if (r >= 0) {
        const std::vector<Row>& rows = load(r / blockRows_);
        const size_t i = static_cast<size_t>(r % blockRows_);
        if (i < rows.size())
            return rows[i];
    }
    throw std::out_of_range("row past the end of the result");
}

}  // namespace est30::lookup
