#pragma once
// Writes a zip file to an open descriptor, one member after the other, each
// with its sizes and CRC known before it starts (no data descriptors). A
// member or offset from 4 GiB on gets the ZIP64 fields; the threshold is a
// parameter only so that tests can reach it with small files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace est30::xlsx {

class ZipWriter {
public:
    static constexpr uint64_t kZip64From = 0xFFFFFFFFu;

    // Writes to fd from its current offset 0; throws ZipWriteError.
    explicit ZipWriter(int fd, uint64_t zip64From = kZip64From);

    struct Member {
        uint32_t crc = 0;
        uint64_t size = 0;    // uncompressed
        uint64_t packed = 0;  // deflated
    };
    // The member's header; then its packed bytes through write()/copyFrom().
    void begin(std::string_view name, const Member& m);
    void write(const void* data, size_t n);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // n bytes of the file open as fd, from its offset 0.
    void copyFrom(int fd, uint64_t n);
    // The central directory and its end.
    void finish();

    uint64_t offset() const { return offset_; }

private:
    struct Entry {
        std::string name;
        Member m;
        uint64_t offset;
    };
    void flush();
    int fd_;
    uint64_t zip64From_;
    uint64_t offset_ = 0;
    uint16_t dosTime_ = 0, dosDate_ = 0;
    std::vector<Entry> entries_;
    std::string buffer_;
};

// A write to the zip failed; error is its errno.
struct ZipWriteError {
    int error;
};

}  // namespace est30::xlsx
