/*
 * Writes to and reads back from an anonymous scratch file through C stdio, throwing FileError with
 * the target's name on any failure. size_ tracks the bytes written, and positionedAtEnd_ lets
 * consecutive appends skip the seek to the end.
 */
#include "SpillFile.h"

#include "files/FileError.h"
#include "files/TempNames.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace est30::reporting {

SpillFile::SpillFile(const QString& folder, const QString& target) : target_(target)
{
    QByteArray pattern = QFile::encodeName(files::tempPattern(folder, QString()));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail();
    ::unlink(pattern.constData());
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
        const int e = errno;
        ::close(fd);
        throw files::FileError::writeFailed(target_, e);
    }
    // A 64 KiB fully buffered stream, so small appends rarely reach the disk one by one.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

SpillFile::~SpillFile()
{
    if (file_)
        std::fclose(file_);
}

void SpillFile::fail() const
{
    // Falls back to EIO when errno is zero, so the error always carries a cause.
    throw files::FileError::writeFailed(target_, errno ? errno : EIO);
}

void SpillFile::append(const void* data, size_t n)
{
    // A writeAt, rewind or read left the position elsewhere, so seek back to the end once.
    if (!positionedAtEnd_) {
        if (std::fseek(file_, 0, SEEK_END) != 0)
            fail();
        positionedAtEnd_ = true;
    }
    if (n && std::fwrite(data, 1, n, file_) != n)
        fail();
    size_ += n;
}

void SpillFile::writeAt(uint64_t offset, const void* data, size_t n)
{
    if (offset == size_) {
        append(data, n);
        return;
    }
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
        fail();
    positionedAtEnd_ = false;
    if (n && std::fwrite(data, 1, n, file_) != n)
        fail();
    if (offset + n > size_)
        size_ = offset + n;
}

void SpillFile::rewind()
{
    // Flushing first makes a failed buffered write surface here.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        fail();
    positionedAtEnd_ = false;
}

bool SpillFile::read(void* data, size_t n)
{
    positionedAtEnd_ = false;
    if (n == 0)
        return true;
    const size_t got = std::fread(data, 1, n, file_);
    if (got == n)
        return true;
    if (std::ferror(file_))
        fail();
    // A short read with no stream error means the end of the data.
    return false;
}

}  // namespace est30::reporting
