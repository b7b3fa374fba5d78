#pragma once
// The pages a viewer has produced, by index. The most recently used ones
// stay in memory; the others wait in a scratch file, so paging to the end
// of a report of a million rows (some 60,000 pages, 23 KB each) does not
// hold gigabytes in the host's memory.
#include "DisplayList.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace est30::reporting {

class PageStore {
public:
    // keptPages: how many pages stay in memory; folder: where the scratch
    // file goes (it is unlinked at once), by default files::temporaryFolder().
    explicit PageStore(int keptPages = 256, QString folder = {});
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Throws files::FileError, the page kept, once the pages that the
    // scratch file could not take exceed what memory may hold.
    void append(PagePtr page);
    int size() const { return static_cast<int>(offsets_.size()); }
    bool empty() const { return offsets_.empty(); }
    // The page at index (0-based), read back from the scratch file when it
    // was sent there; throws std::runtime_error when that read fails.
    PagePtr at(int index);
    void clear();

    // Pages held in memory now (tests).
    int pagesInMemory() const { return static_cast<int>(kept_.size()); }

    // Without a scratch file (none could be made, or it stopped taking
    // pages: a full disk) at most this many pages stay in memory: the
    // preview runs in the host, and the end of the longest report would
    // take gigabytes of it.
    static constexpr int kPagesWithoutScratch = 4096;
    void setLimits(int keptPages, int withoutScratch) {
        keptPages_ = std::max(keptPages, 1);
        pagesWithoutScratch_ = std::max(withoutScratch, 1);
    }

private:
    void keep(int index, PagePtr page);
    void spill(int index, const Page& page);
    // Drops from memory the least recently used page that is also in the
    // scratch file, other than except; false when there is none.
    bool dropOldestStored(int except);
    PagePtr load(int index);

    void writeGroup(std::string& out, const DisplayGroup& g);
    void readGroup(const char*& p, const char* end, DisplayGroup& g) const;

    void closeFile();

    int keptPages_;
    QString folder_;
    int fd_ = -1;
    uint64_t fileSize_ = 0;
    // A scratch file that could not be made or written: from then on every
    // page stays in memory, as it would without one.
    bool spillFailed_ = false;
    int spillError_ = 0;  // errno of that failure
    int pagesWithoutScratch_ = kPagesWithoutScratch;
    libdeflate_compressor* compressor_ = nullptr;
    libdeflate_decompressor* decompressor_ = nullptr;
    // Per page: where it lies in the scratch file (offset -1 while it is
    // only in memory), its length there and its length unpacked.
    struct Stored {
        int64_t offset = -1;
        uint32_t packed = 0, size = 0;
    };
    std::vector<Stored> offsets_;
    struct Kept {
        PagePtr page;
        uint64_t used = 0;
    };
    std::unordered_map<int, Kept> kept_;
    uint64_t clock_ = 0;
    // What pages share is stored once: the fixed parts and the pictures.
    std::vector<std::shared_ptr<const DisplayGroup>> groups_;
    std::map<const DisplayGroup*, uint32_t> groupIndex_;
    std::vector<QImage> images_;
    std::map<qint64, uint32_t> imageIndex_;
    std::string buffer_, packed_;
};

}  // namespace est30::reporting
