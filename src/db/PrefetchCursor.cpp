#include "db/PrefetchCursor.h"

#include <chrono>

namespace est30::db {

namespace {

constexpr auto kProgressEvery = std::chrono::milliseconds(20);
// A reader that waits gets a partly filled block once it holds this many
// rows or this much time went by: a handshake per row would cost more than
// the rows.
constexpr size_t kEarlyRows = 32;
constexpr auto kEarlyAfter = std::chrono::milliseconds(2);

}  // namespace

PrefetchCursor::PrefetchCursor(std::shared_ptr<Connection> session, const BoundStatement& stmt,
                               const std::function<bool()>* progress)
    : session_(std::move(session)), progress_(progress)
{
    worker_ = std::thread([this, stmt] { work(stmt); });
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        try {
            waitForWorker(lock, [this] { return started_ || done_; });
            // Failed before its first row, as the statement itself would have.
            if (!started_)
                failure = error_;
        } catch (...) {
            failure = std::current_exception();  // from the progress handler
        }
    }
    if (failure) {
        stopWorker();
        std::rethrow_exception(failure);
    }
}

PrefetchCursor::~PrefetchCursor()
{
    stopWorker();
    for (const Feed& f : feeds_)
        f.sink->end();
}

void PrefetchCursor::stopWorker()
{
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    ending_ = true;
    cv_.notify_all();
    session_->interrupt();  // a statement still working towards its next row
    worker_.join();
}

template <typename Ready>
void PrefetchCursor::waitForWorker(std::unique_lock<std::mutex>& lock, Ready ready)
{
    readerWaiting_.store(true, std::memory_order_relaxed);
    bool interrupted = false;
    while (!ready()) {
        if (!progress_ || !*progress_ || interrupted) {
            cv_.wait(lock);
            continue;
        }
        if (cv_.wait_for(lock, kProgressEvery, ready))
            break;
        // The handler runs on this thread, unlocked: it may keep windows painting.
        const std::function<bool()> handler = *progress_;
        lock.unlock();
        const bool goOn = handler();
        if (!goOn) {
            ending_ = true;
            session_->interrupt();
        }
        lock.lock();
        interrupted = !goOn;
    }
    readerWaiting_.store(false, std::memory_order_relaxed);
}

void PrefetchCursor::interrupt()
{
    session_->interrupt();
}

void PrefetchCursor::work(BoundStatement stmt)
{
    std::unique_ptr<Cursor> cursor;
    try {
        // This session is this thread's alone, its callback too.
        session_->setProgressHandler([this] { return !ending_.load(std::memory_order_relaxed); });
        cursor = session_->execute(stmt);
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < cursor->columnCount(); ++i)
                columns_.push_back(cursor->column(i));
            width_ = columns_.size();
            started_ = true;
        }
        cv_.notify_all();
        bool more = true;
        bool first = true;  // the first row goes alone: it opens the statement for the reader
        while (more) {
            std::unique_ptr<Block> b;
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    break;
                if (!free_.empty()) {
                    b = std::move(free_.back());
                    free_.pop_back();
                }
            }
            if (!b)
                b = std::make_unique<Block>();
            b->rows = 0;
            b->values.resize(kBlockRows * width_);
            const auto begun = std::chrono::steady_clock::now();
            std::exception_ptr failure;
            try {
                while (b->rows < kBlockRows) {
                    if (!cursor->next()) {
                        more = false;
                        break;
                    }
                    Value* row = b->values.data() + b->rows * width_;
                    for (size_t i = 0; i < width_; ++i)
                        row[i] = cursor->value(static_cast<int>(i));
                    ++b->rows;
                    if (first || (readerWaiting_.load(std::memory_order_relaxed) &&
                                  (b->rows >= kEarlyRows || std::chrono::steady_clock::now() - begun >= kEarlyAfter)))
                        break;
                }
            } catch (...) {
                // The rows before it still go to the reader, then the failure.
                failure = std::current_exception();
                more = false;
            }
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stop_ || queue_.size() < kBlocksAhead; });
            if (stop_)
                break;
            first = false;
            if (b->rows > 0) {
                for (const Feed& f : feeds_)
                    feedBlock(f, *b, 0);
                queue_.push_back(std::move(b));
            }
            if (failure)
                error_ = failure;
            lock.unlock();
            cv_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        error_ = std::current_exception();
    }
    // The statement is let go on this thread, the one that ran it.
    cursor.reset();
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    cv_.notify_all();
}

void PrefetchCursor::feedBlock(const Feed& f, const Block& b, size_t from) const
{
    for (size_t r = from; r < b.rows; ++r) {
        const Value& v = b.values[r * width_ + static_cast<size_t>(f.column)];
        Value key;
        try {
            key = f.toKey ? f.toKey(v) : v;
        } catch (...) {
            // A key that cannot be made is sent as null: that row's detail
            // then runs where it is asked for.
        }
        f.sink->push(key);
    }
}

void PrefetchCursor::feed(int column, std::function<Value(const Value&)> toKey, std::shared_ptr<KeySink> sink)
{
    if (column < 0 || static_cast<size_t>(column) >= width_ || !sink)
        return;
    Feed f{column, std::move(toKey), std::move(sink)};
    std::lock_guard lock(mutex_);
    if (current_)
        feedBlock(f, *current_, pos_ + 1);
    for (const auto& b : queue_)
        feedBlock(f, *b, 0);
    if (done_)
        f.sink->end();
    else
        feeds_.push_back(std::move(f));
}

bool PrefetchCursor::next()
{
    if (end_)
        return false;
    if (current_ && ++pos_ < current_->rows)
        return true;
    std::unique_lock lock(mutex_);
    if (current_) {
        if (free_.size() < kBlocksAhead)
            free_.push_back(std::move(current_));
        current_.reset();
    }
    if (queue_.empty() && !done_)
        waitForWorker(lock, [this] { return !queue_.empty() || done_; });
    if (!queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
        pos_ = 0;
        lock.unlock();
        cv_.notify_all();
        return true;
    }
    end_ = true;
    for (const Feed& f : feeds_)
        f.sink->end();
    feeds_.clear();
    if (error_) {
        std::exception_ptr e = error_;
        error_ = nullptr;
        std::rethrow_exception(e);
    }
    return false;
}

Value PrefetchCursor::value(int i) const
{
    return current_->values.at(pos_ * width_ + static_cast<size_t>(i));
}

void PrefetchCursor::takeRow(std::vector<Value>& row)
{
    row.resize(width_);
    Value* from = current_->values.data() + pos_ * width_;
    for (size_t i = 0; i < width_; ++i)
        std::swap(row[i], from[i]);
}

}  // namespace est30::db
