#pragma once
// A statement read on a thread of its own, over a session of its own, and
// handed to the reader in blocks of rows, a few blocks ahead at most. The
// reader sees the same rows and the same failures, at the same row, as if
// it stepped the statement itself.
#include "db/Driver.h"
#include "db/KeySink.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace est30::db {

class PrefetchCursor : public Cursor {
public:
    // Starts `stmt` on `session`, which from now on only the reading thread
    // uses, and returns once the statement has its first row (or none): a
    // failing statement fails here. While it waits it calls *progress, when
    // set, every few milliseconds; false interrupts the statement, which
    // then fails with the cancel error.
    PrefetchCursor(std::shared_ptr<Connection> session, const BoundStatement& stmt,
                   const std::function<bool()>* progress = nullptr);
    ~PrefetchCursor() override;

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_.at(static_cast<size_t>(i)); }
    bool next() override;
    Value value(int i) const override;
    void takeRow(std::vector<Value>& row) override;

    // Any thread.
    void interrupt();

    // From the row after the current one on, sends toKey(row[column]) of
    // every row to sink, in order, before the row reaches the reader.
    void feed(int column, std::function<Value(const Value&)> toKey, std::shared_ptr<KeySink> sink);

    static constexpr size_t kBlockRows = 256;
    static constexpr size_t kBlocksAhead = 4;

private:
    struct Block {
        std::vector<Value> values;  // rows * columns
        size_t rows = 0;
    };
    struct Feed {
        int column;
        std::function<Value(const Value&)> toKey;
        std::shared_ptr<KeySink> sink;
    };
    void work(BoundStatement stmt);
    void stopWorker();
    void feedBlock(const Feed& f, const Block& b, size_t from) const;
    // Waits on lock until ready() holds, calling the progress handler.
    template <typename Ready>
    void waitForWorker(std::unique_lock<std::mutex>& lock, Ready ready);

    std::shared_ptr<Connection> session_;
    const std::function<bool()>* progress_;
    std::vector<ColumnInfo> columns_;
    size_t width_ = 0;

    std::unique_ptr<Block> current_;  // reader's
    size_t pos_ = 0;                  // row within current_
    bool end_ = false;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::unique_ptr<Block>> queue_;
    std::vector<std::unique_ptr<Block>> free_;
    std::vector<Feed> feeds_;
    bool started_ = false;
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::atomic<bool> readerWaiting_{false};
    // Asked to end (stopped, or cancelled by the progress handler): the
    // session's own callback then stops the statement, even one that had
    // not begun when interrupt() came (the engine drops an interrupt that
    // comes before any statement runs).
    std::atomic<bool> ending_{false};
    std::thread worker_;
};

}  // namespace est30::db
