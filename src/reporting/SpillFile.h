#pragma once
// Scratch storage on disk for what a long document gathers until its end
// (outline entries, page ids, cross-reference offsets), so memory does not
// grow with the pages. The file lies beside the target and is unlinked at
// once: nothing is left behind, even by a killed run.
#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>

namespace est30::reporting {

class SpillFile {
public:
    // folder: where the scratch file goes; target: the file named in errors.
    // Throws files::FileError.
    SpillFile(const QString& folder, const QString& target);
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends at the end.
    void append(const void* data, size_t n);
    // Writes n bytes at offset (past the end, the gap reads as zero bytes).
    void writeAt(uint64_t offset, const void* data, size_t n);
    // Reads back from the start: rewind(), then read() until it gives false.
    void rewind();
    bool read(void* data, size_t n);
    uint64_t size() const { return size_; }

private:
    [[noreturn]] void fail() const;

    QString target_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    bool positionedAtEnd_ = true;
};

}  // namespace est30::reporting
