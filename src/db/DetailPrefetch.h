#pragma once
// A detail statement run for each row of a master statement (a lot's
// history for each lot), ahead of the reader, on a thread and a session of
// its own. The master's reading thread sends the keys in row order; the
// detail query takes each result when it opens the same statement with the
// same values. Anything else (a key out of order, a statement changed
// meanwhile) is not taken from here: that statement runs where it is
// opened, as it would have without the prefetch.
#include "db/Driver.h"
#include "db/KeySink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace est30::db {

class DetailPrefetch : public KeySink {
public:
    // stmt: the detail statement with its values; the key goes into the
    // values at keySlots. At most `ahead` results wait for the reader.
    DetailPrefetch(std::shared_ptr<Connection> session, BoundStatement stmt, std::vector<size_t> keySlots,
                   size_t ahead = 512);
    ~DetailPrefetch() override;
    DetailPrefetch(const DetailPrefetch&) = delete;
    DetailPrefetch& operator=(const DetailPrefetch&) = delete;

    void push(const Value& key) override;
    void end() override;

    // The result of `stmt` when it is among the next few prefetched (those
    // before it are dropped: their rows were not asked for); null when it is
    // not. A failure of that statement is thrown here, as running it would.
    std::unique_ptr<Cursor> take(const BoundStatement& stmt);

    // Any thread.
    void interrupt();
    // Stops the thread; nothing more is taken from here.
    void stop();

    // Past this many keys waiting, the prefetch gives up (the detail runs
    // where it is opened): memory stays bounded whatever the reader does.
    static constexpr size_t kMaxPending = 65536;
    // How far ahead take() looks for the statement asked for.
    static constexpr size_t kLookAhead = 64;

private:
    struct Entry {
        Value key;
        std::vector<ColumnInfo> columns;
        std::vector<std::vector<Value>> rows;
        std::exception_ptr error;
    };
    void work();
    void run();
    void stopWorker();
    bool sameStatement(const BoundStatement& stmt, Value& key) const;

    std::shared_ptr<Connection> session_;
    const BoundStatement stmt_;
    const std::vector<size_t> keySlots_;
    const size_t ahead_;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Entry> entries_;  // entries_[0] has sequence number front_
    uint64_t front_ = 0;
    uint64_t run_ = 0;           // first entry not yet run
    bool ended_ = false;
    bool broken_ = false;        // gave up, or a statement failed: nothing more is taken from here
    bool stop_ = false;
    bool workerGone_ = false;    // nothing more will be run here
    bool readerWaiting_ = false; // take() waits for the worker
    size_t resumeBelow_ = 0;     // the worker waits until fewer than this many results wait (0: it runs)
    std::thread worker_;
};

}  // namespace est30::db
