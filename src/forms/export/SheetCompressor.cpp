/*
 * The compression thread behind SheetCompressor. submit queues a sheet's block and hands back a
 * recycled buffer. run deflates the blocks in order into each sheet's file, and drain waits for
 * the queue to empty. Each SheetOutput is opened on its first block and accumulates a CRC-32 and
 * the sizes going in and out. The first error is kept in error_ and returned by every later submit
 * or drain.
 */
#include "forms/export/SheetCompressor.h"

#include "forms/export/DeflateJoin.h"

#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace est30::xlsx {

namespace {

// At most three blocks wait, so a fourth submit blocks until run takes one.
constexpr size_t kQueued = 3;
// A huge row's block is deflated in slices: the deflater's buffers stay small.
constexpr size_t kSlice = 4 * kSheetBlock;

bool writeAll(int fd, const char* p, size_t n, int& error)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A zero-byte write sets no errno of its own, so it is reported as EIO.
            error = w < 0 ? errno : EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

int compress(std::unique_ptr<JoinableDeflater>& deflater, std::string_view data, SheetOutput& out, std::string& packed)
{
    if (out.fd < 0) {
        // Opened on the sheet's first block, truncating whatever the path held.
        out.fd = ::open(out.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out.fd < 0)
            return errno;
    }
    for (size_t at = 0; at < data.size(); at += kSlice) {
        const std::string_view slice = data.substr(at, kSlice);
        packed.clear();
        try {
            if (!deflater)
                deflater = std::make_unique<JoinableDeflater>(1);
            deflater->compress(slice, packed);
        } catch (const std::exception&) {
            // Any failure to build or run the deflater is reported as ENOMEM.
            return ENOMEM;
        }
        int error = 0;
        if (!writeAll(out.fd, packed.data(), packed.size(), error))
            return error;
        // The CRC and size cover the uncompressed slice and are chained across every block of the
        // sheet.
        out.crc = static_cast<uint32_t>(::crc32_z(out.crc, reinterpret_cast<const Bytef*>(slice.data()), slice.size()));
        out.size += slice.size();
        out.packed += packed.size();
    }
    return 0;
}

}  // namespace

SheetOutput::~SheetOutput()
{
    if (fd >= 0)
        ::close(fd);
}

SheetCompressor::~SheetCompressor()
{
    {
        const std::lock_guard<std::mutex> lock(m_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

int SheetCompressor::submit(SheetOutput& out, std::string& block)
{
    std::unique_lock<std::mutex> lock(m_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    // Also wakes on an error, so a writer held by a full queue gets the errno instead of waiting.
    room_.wait(lock, [&] { return jobs_.size() < kQueued || error_ != 0; });
    if (error_ != 0)
        return error_;
    jobs_.push_back({&out, std::move(block)});
    if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
    } else {
        block = std::string();
        // A fresh buffer gets a quarter of headroom, so 256 KiB blocks reserve 320 KiB.
        block.reserve(kSheetBlock + kSheetBlock / 4);
    }
    lock.unlock();
    wake_.notify_one();
    return 0;
}

int SheetCompressor::drain()
{
    std::unique_lock<std::mutex> lock(m_);
    room_.wait(lock, [&] { return (jobs_.empty() && !busy_) || error_ != 0; });
    return error_;
}

void SheetCompressor::run()
{
    std::unique_ptr<JoinableDeflater> deflater;
    std::string packed;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
        if (stopping_)
            return;  // an abandoned workbook: what waits is dropped
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // After an error, later jobs are still taken off the queue but not compressed, so submit
        // and drain stop waiting.
        const bool failed = error_ != 0;
        lock.unlock();
        int error = 0;
        if (!failed)
            error = compress(deflater, job.data, *job.out, packed);
        lock.lock();
        busy_ = false;
        if (error != 0 && error_ == 0)
            error_ = error;
        job.data.clear();
        // A buffer that one huge row grew is not kept.
        if (spare_.size() < kQueued + 1 && job.data.capacity() <= 4 * kSheetBlock)
            spare_.push_back(std::move(job.data));
        // A single condition serves both the full-queue wait and the all-done wait.
        room_.notify_all();
    }
}

}  // namespace est30::xlsx
