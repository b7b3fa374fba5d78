#include "db/DetailPrefetch.h"

#include "db/RowsCursor.h"

namespace est30::db {

DetailPrefetch::DetailPrefetch(std::shared_ptr<Connection> session, BoundStatement stmt, std::vector<size_t> keySlots,
                               size_t ahead)
    : session_(std::move(session)), stmt_(std::move(stmt)), keySlots_(std::move(keySlots)), ahead_(ahead ? ahead : 1)
{
    worker_ = std::thread([this] { work(); });
}

DetailPrefetch::~DetailPrefetch()
{
    stopWorker();
}

void DetailPrefetch::stopWorker()
{
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    session_->interrupt();
    worker_.join();
}

void DetailPrefetch::stop()
{
    {
        std::lock_guard lock(mutex_);
        broken_ = true;
    }
    stopWorker();
}

void DetailPrefetch::interrupt()
{
    session_->interrupt();
}

void DetailPrefetch::push(const Value& key)
{
    {
        std::lock_guard lock(mutex_);
        if (broken_ || ended_)
            return;
        if (entries_.size() >= kMaxPending) {
            broken_ = true;
            entries_.clear();
            front_ = run_ = 0;
        } else {
            entries_.push_back(Entry{key, {}, {}, {}});
            // Only a worker waiting for this key needs waking.
            if (!(resumeBelow_ && run_ + 1 == front_ + entries_.size() && run_ - front_ < resumeBelow_))
                return;
        }
    }
    cv_.notify_all();
}

void DetailPrefetch::end()
{
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    cv_.notify_all();
}

void DetailPrefetch::work()
{
    run();
    session_->holdReads(false);
    {
        std::lock_guard lock(mutex_);
        workerGone_ = true;
    }
    cv_.notify_all();
}

void DetailPrefetch::run()
{
    BoundStatement stmt = stmt_;
    // While it runs statements the session keeps one read open (taking the
    // engine's lock once per statement cost more than the statements); it
    // lets it go whenever it waits, for keys or for room: a reader that
    // stopped (a preview left open on its first page) then keeps no one's
    // writes waiting.
    bool held = false;
    for (;;) {
        uint64_t seq = 0;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this](size_t window) {
                return stop_ || broken_ || (run_ < front_ + entries_.size() && run_ - front_ < window) ||
                       (ended_ && run_ >= front_ + entries_.size());
            };
            if (!ready(ahead_)) {
                if (held) {
                    lock.unlock();
                    session_->holdReads(false);
                    held = false;
                    lock.lock();
                }
                // Out of room, it goes on once half the window is free, so
                // that the read is not opened again for every result taken.
                resumeBelow_ = run_ - front_ >= ahead_ ? ahead_ - ahead_ / 2 : ahead_;
                cv_.wait(lock, [&] { return ready(resumeBelow_); });
                resumeBelow_ = 0;
            }
            if (stop_ || broken_ || run_ >= front_ + entries_.size())
                return;
            seq = run_;
            const Value& key = entries_[static_cast<size_t>(seq - front_)].key;
            for (size_t slot : keySlots_)
                stmt.values[slot] = key;
        }
        if (!held) {
            session_->holdReads(true);
            held = true;
        }
        Entry result;
        try {
            // The rows before a failure are kept: the reader gets them first.
            std::unique_ptr<Cursor> c = session_->execute(stmt);
            result.columns.reserve(static_cast<size_t>(c->columnCount()));
            for (int i = 0; i < c->columnCount(); ++i)
                result.columns.push_back(c->column(i));
            while (c->next()) {
                result.rows.emplace_back();
                c->takeRow(result.rows.back());
            }
        } catch (...) {
            result.error = std::current_exception();
        }
        bool readerWaits = false;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            // Still wanted: the reader may have dropped it meanwhile.
            if (seq >= front_ && seq - front_ < entries_.size()) {
                Entry& e = entries_[static_cast<size_t>(seq - front_)];
                e.columns = std::move(result.columns);
                e.rows = std::move(result.rows);
                e.error = result.error;
            }
            if (run_ == seq)
                ++run_;
            readerWaits = readerWaiting_;
        }
        if (readerWaits)
            cv_.notify_all();
        if (result.error)
            return;  // the reader meets it at that row; nothing after it is run here
    }
}

bool DetailPrefetch::sameStatement(const BoundStatement& stmt, Value& key) const
{
    if (stmt.sql != stmt_.sql || stmt.values.size() != stmt_.values.size() || keySlots_.empty())
        return false;
    key = stmt.values[keySlots_.front()];
    for (size_t i = 0, k = 0; i < stmt.values.size(); ++i) {
        const bool isKey = k < keySlots_.size() && keySlots_[k] == i;
        if (isKey)
            ++k;
        if (!(stmt.values[i] == (isKey ? key : stmt_.values[i])))
            return false;
    }
    return true;
}

std::unique_ptr<Cursor> DetailPrefetch::take(const BoundStatement& stmt)
{
    Value key;
    if (!sameStatement(stmt, key))
        return nullptr;
    std::unique_lock lock(mutex_);
    if (broken_)
        return nullptr;
    size_t at = 0;
    const size_t n = std::min(entries_.size(), kLookAhead);
    while (at < n && !(entries_[at].key == key))
        ++at;
    if (at == n)
        return nullptr;
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(at));
    front_ += at;
    if (run_ < front_)
        run_ = front_;
    // Its result comes before any later one: the worker runs in order.
    if (!(run_ > front_ || workerGone_)) {
        readerWaiting_ = true;
        if (resumeBelow_)
            cv_.notify_all();  // the worker waits for room that the drop above made
        cv_.wait(lock, [this] { return run_ > front_ || workerGone_; });
        readerWaiting_ = false;
    }
    if (broken_ || run_ <= front_ || entries_.empty())
        return nullptr;
    Entry e = std::move(entries_.front());
    entries_.pop_front();
    ++front_;
    if (e.error)
        broken_ = true;
    // The worker waiting for room goes on once half its window is free.
    const bool wake = broken_ || (resumeBelow_ && run_ < front_ + entries_.size() && run_ - front_ < resumeBelow_);
    lock.unlock();
    if (wake)
        cv_.notify_all();
    // Failed before it had columns: it fails where it is opened.
    if (e.error && e.columns.empty())
        std::rethrow_exception(e.error);
    return std::make_unique<RowsCursor>(std::move(e.columns), std::move(e.rows), e.error);
}

}  // namespace est30::db
