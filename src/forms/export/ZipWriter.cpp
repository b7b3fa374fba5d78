/*
 * Writes a zip archive to a descriptor in one forward pass. begin() records each member's name,
 * sizes, CRC and offset and emits its local header; the caller then streams the packed bytes
 * through write() or copyFrom(); finish() replays the records as the central directory and the end
 * records. Output passes through a 64 KiB buffer, and offset_ counts bytes as they are handed
 * over, whether they are still buffered or already written.
 */
#include "forms/export/ZipWriter.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace est30::xlsx {

namespace {

void put16(std::string& b, uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void put64(std::string& b, uint64_t v)
{
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}

constexpr size_t kBuffer = 1 << 16;

}  // namespace

ZipWriter::ZipWriter(int fd, uint64_t zip64From) : fd_(fd), zip64From_(zip64From)
{
    // Members carry the local time of the writing, as a file manager shows it.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // DOS dates count years from 1980, so an earlier clock keeps time 0 and the date below.
    // Seconds are stored halved: 14:35:27 is stored as field 13 and reads back as 14:35:26.
    if (localtime_r(&now, &t) && t.tm_year >= 80) {
        dosTime_ = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
        dosDate_ = static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    } else {
        dosDate_ = (1 << 5) | 1;
    }
    buffer_.reserve(kBuffer * 2);
}

// Loops because write() may take only part of the buffer. EINTR retries, and a write of zero bytes
// is reported as EIO.
void ZipWriter::flush()
{
    const char* p = buffer_.data();
    size_t n = buffer_.size();
    while (n > 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            throw ZipWriteError{w < 0 ? errno : EIO};
        p += w;
        n -= static_cast<size_t>(w);
    }
    buffer_.clear();
}

// With 60 KiB buffered, adding 3 KiB just appends it. Adding 10 KiB flushes the 60 and buffers the
// 10. Adding 100 KiB flushes the 60 and then writes the 100 at once.
void ZipWriter::write(const void* data, size_t n)
{
    offset_ += n;
    if (buffer_.size() + n <= kBuffer) {
        buffer_.append(static_cast<const char*>(data), n);
        return;
    }
    flush();
    if (n <= kBuffer) {
        buffer_.append(static_cast<const char*>(data), n);
        return;
    }
    buffer_.assign(static_cast<const char*>(data), n);
    flush();
}

// Flushes first so the copy lands after everything written so far. If copy_file_range fails or
// stops short, pread carries on from the offset it reached, so no byte is copied twice.
void ZipWriter::copyFrom(int fd, uint64_t n)
{
    flush();
    loff_t from = 0;
    uint64_t left = n;
    // In the kernel where it can (the same disk: often no copy at all).
    while (left > 0) {
        const ssize_t c = ::copy_file_range(fd, &from, fd_, nullptr, left, 0);
        if (c < 0 && errno == EINTR)
            continue;
        if (c <= 0)
            break;
        left -= static_cast<uint64_t>(c);
    }
    std::string chunk(kBuffer, '\0');
    while (left > 0) {
        const ssize_t r = ::pread(fd, chunk.data(), std::min<uint64_t>(left, kBuffer), from);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            throw ZipWriteError{r < 0 ? errno : EIO};
        from += r;
        left -= static_cast<uint64_t>(r);
        buffer_.assign(chunk.data(), static_cast<size_t>(r));
        flush();
    }
    // The loops bypass write(), so offset_ is advanced here for all n bytes at once.
    offset_ += n;
}

// The offset is taken before the header is written, so the directory entry points at the header
// itself. Only the sizes choose ZIP64 here; a member that merely starts past the threshold gets
// its ZIP64 offset in the directory only.
void ZipWriter::begin(std::string_view name, const Member& m)
{
    entries_.push_back({std::string(name), m, offset_});
    const bool big = m.size >= zip64From_ || m.packed >= zip64From_;
    std::string h;
    put32(h, 0x04034b50);
    put16(h, big ? 45 : 20);
    put16(h, 0);  // flags
    put16(h, 8);  // deflate
    put16(h, dosTime_);
    put16(h, dosDate_);
    put32(h, m.crc);
    put32(h, big ? 0xFFFFFFFFu : static_cast<uint32_t>(m.packed));
    put32(h, big ? 0xFFFFFFFFu : static_cast<uint32_t>(m.size));
    put16(h, static_cast<uint32_t>(name.size()));
    put16(h, big ? 20 : 0);
    h += name;
    if (big) {
        put16(h, 0x0001);
        put16(h, 16);
        put64(h, m.size);
        put64(h, m.packed);
    }
    write(h);
}

void ZipWriter::finish()
{
    const uint64_t start = offset_;
    for (const Entry& e : entries_) {
        // The extra field holds only the values that overflow. A 5 GiB member at offset 100 gets
        // 16 bytes of data (field length 20); a small member at offset 6 GiB gets 8 (field length
        // 12).
        const bool bigSize = e.m.size >= zip64From_ || e.m.packed >= zip64From_;
        const bool bigOffset = e.offset >= zip64From_;
        std::string extra;
        if (bigSize) {
            put64(extra, e.m.size);
            put64(extra, e.m.packed);
        }
        if (bigOffset)
            put64(extra, e.offset);
        std::string h;
        put32(h, 0x02014b50);
        put16(h, (3 << 8) | 45);  // made by: Unix, 4.5
        put16(h, bigSize || bigOffset ? 45 : 20);
        put16(h, 0);
        put16(h, 8);
        put16(h, dosTime_);
        put16(h, dosDate_);
        put32(h, e.m.crc);
        put32(h, bigSize ? 0xFFFFFFFFu : static_cast<uint32_t>(e.m.packed));
        put32(h, bigSize ? 0xFFFFFFFFu : static_cast<uint32_t>(e.m.size));
        put16(h, static_cast<uint32_t>(e.name.size()));
        put16(h, extra.empty() ? 0 : static_cast<uint32_t>(extra.size() + 4));
        put16(h, 0);  // comment
        put16(h, 0);  // disk
        put16(h, 0);  // internal attributes
        put32(h, 0100644u << 16);
        put32(h, bigOffset ? 0xFFFFFFFFu : static_cast<uint32_t>(e.offset));
        h += e.name;
        if (!extra.empty()) {
            put16(h, 0x0001);
            put16(h, static_cast<uint32_t>(extra.size()));
            h += extra;
        }
        write(h);
    }
    const uint64_t size = offset_ - start;
    const uint64_t count = entries_.size();
    // A count of 0xFFFF also takes ZIP64, since that value in the 16-bit field is itself the
    // marker for the ZIP64 record.
    const bool big = start >= zip64From_ || size >= zip64From_ || count >= 0xFFFF;
    std::string t;
    if (big) {
        const uint64_t at = offset_;
        put32(t, 0x06064b50);
        put64(t, 44);
        put16(t, (3 << 8) | 45);
        put16(t, 45);
        put32(t, 0);
        put32(t, 0);
        put64(t, count);
        put64(t, count);
        put64(t, size);
        put64(t, start);
        put32(t, 0x07064b50);
        put32(t, 0);
        put64(t, at);
        put32(t, 1);
    }
    put32(t, 0x06054b50);
    put16(t, 0);
    put16(t, 0);
    put16(t, big ? 0xFFFF : static_cast<uint32_t>(count));
    put16(t, big ? 0xFFFF : static_cast<uint32_t>(count));
    put32(t, big ? 0xFFFFFFFFu : static_cast<uint32_t>(size));
    put32(t, big ? 0xFFFFFFFFu : static_cast<uint32_t>(start));
    put16(t, 0);
    write(t);
    flush();
}

}  // namespace est30::xlsx
