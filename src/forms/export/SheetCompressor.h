#pragma once
// The thread that deflates the XML of every sheet of a workbook, block by
// block in the order they come, each into its sheet's scratch file; so the
// rows and their compression overlap on two cores. At most a few blocks
// wait, so memory stays flat whatever the rows. The first write that fails
// stops it; its errno is handed back at the next block or at the drain.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace est30::xlsx {

// Blocks of about this size are handed over.
inline constexpr size_t kSheetBlock = 256 * 1024;

// A sheet's compressed rows: a scratch file that only the compressing
// thread touches until it has been drained. Closed with it.
struct SheetOutput {
    std::string path;
    int fd = -1;
    uint32_t crc = 0;     // of the XML
    uint64_t size = 0;    // XML bytes
    uint64_t packed = 0;  // in the file
    SheetOutput() = default;
    SheetOutput(const SheetOutput&) = delete;
    SheetOutput& operator=(const SheetOutput&) = delete;
    ~SheetOutput();
};

class SheetCompressor {
public:
    SheetCompressor() = default;
    // Drops what still waits (an abandoned workbook).
    ~SheetCompressor();
    SheetCompressor(const SheetCompressor&) = delete;
    SheetCompressor& operator=(const SheetCompressor&) = delete;

    // Takes block, which becomes an empty buffer to fill again; waits while
    // the queue is full. Returns the errno of a failed write, else 0.
    int submit(SheetOutput& out, std::string& block);
    // Waits until every block is in its file; the errno of a failed write.
    int drain();

private:
    struct Job {
        SheetOutput* out;
        std::string data;
    };
    void run();

    std::mutex m_;
    std::condition_variable wake_;  // for the thread: a job or the end
    std::condition_variable room_;  // for the writer: a free place, or all done
    std::deque<Job> jobs_;
    std::vector<std::string> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace est30::xlsx
