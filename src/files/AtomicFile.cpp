/*
 * Implements the AtomicFile write path. The constructor checks the target, clears stale
 * temporaries and creates a ".part" file beside the target, with the target's permissions or the
 * umask defaults. Data go through the stdio stream, and commit() flushes, fsyncs, closes and
 * renames the temporary over the target, then syncs the folder. Every failure goes through
 * discard(), which closes the stream and unlinks the temporary, so only the final rename touches
 * the target. writeFailureReason recovers an errno that stdio lost by probing writes past the
 * file's end.
 */
#include "files/AtomicFile.h"

#include "files/FileError.h"
#include "i18n/ModuleText.h"
#include "files/TargetCheck.h"
#include "files/TempNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace est30::files {

namespace {

// Parses the octal value after "Umask:"; without /proc or that line it assumes 022, so a new file
// gets 0644.
mode_t processUmask()
{
    // Read without changing it: umask(2) would race with other threads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

constexpr char kAccessList[] = "system.posix_acl_access";

}  // namespace

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void keepPermissionsOf(int fd, const QString& replaced)
{
    const QByteArray local = QFile::encodeName(replaced);
    struct stat old {};
    struct stat now {};
    if (::stat(local.constData(), &old) != 0 || ::fstat(fd, &now) != 0)
        return;
    // Root replacing a user's file leaves it the user's; a user may at
    // least keep the group of a shared folder's file.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fstat(fd, &now);
    // The mode comes from the old file, but the set-user-id and set-group-id bits are dropped when
    // fchown could not restore that owner or group; now was refreshed by the fstat above.
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != old.st_gid)
        mode &= ~mode_t(S_ISGID);
    ::fchmod(fd, mode);
    // With an access list the group bits are its mask: without the list
    // they would give the whole group what only the list's entries had.
    const ssize_t size = ::getxattr(local.constData(), kAccessList, nullptr, 0);
    // The first getxattr only sizes the list; a list that grew between the two calls makes the
    // second fail with ERANGE and is then not copied.
    if (size > 0) {
        QByteArray acl(size, Qt::Uninitialized);
        const ssize_t got = ::getxattr(local.constData(), kAccessList, acl.data(), size_t(acl.size()));
        if (got > 0)
            (void)::fsetxattr(fd, kAccessList, acl.constData(), size_t(got), 0);
    }
}

AtomicFile::AtomicFile(const QString& target) : requested_(target)
{
    target_ = checkTarget(target);
    const QString folder = QFileInfo(target_).absolutePath();
    removeStaleTemps(folder);
    QByteArray pattern = QFile::encodeName(tempPattern(folder, QStringLiteral(".part")));
    // The 5 is the length of ".part", which stays after the six X's are replaced; pattern then
    // holds the created name.
    const int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0)
        throw FileError(i18n::moduleText("Não foi possível gravar na pasta %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    temp_ = QFile::decodeName(pattern);
    // A replaced file keeps its permissions; a new one gets what fopen would give.
    if (QFileInfo::exists(target_))
        keepPermissionsOf(fd, target_);
    else
        ::fchmod(fd, 0666 & ~processUmask());
    stream_ = ::fdopen(fd, "wb");
    // A throwing constructor runs no destructor, so the descriptor and the temporary file are
    // cleaned up here by hand, with errno saved before close and unlink can change it.
    if (!stream_) {
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.constData());
        temp_.clear();
        throw FileError(i18n::moduleText("Não foi possível gravar na pasta %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error))));
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

// Safe to call more than once: after commit() or an earlier discard() both members are empty and
// nothing is done.
void AtomicFile::discard()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

void AtomicFile::failWith(int error)
{
    discard();
    throw FileError::writeFailed(requested_, error);
}

FileError FileError::writeFailed(const QString& path, int error)
{
    return FileError(i18n::moduleText("Erro ao gravar o arquivo %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

int writeFailureReason(int fd)
{
    struct stat st {};
    // Anything that is not a regular file open for writing cannot be probed and gets EIO.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
        return EIO;
    // Never past a file-size limit: a host that left SIGXFSZ as it is
    // would be killed by it. A file already at the limit is the answer.
    rlimit limit {};
    const bool limited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    // A disk with a few blocks left takes them before it says no.
    static const char zeros[1 << 16] = {};
    int reason = EIO;
    off_t at = st.st_size;
    // At most 64 writes of 64 KiB (4 MiB) are tried; the loop stops at the first errno other than
    // EINTR, at a zero-byte write, or after 64 successes, which leave EIO.
    for (int blocks = 0; blocks < 64 && reason == EIO;) {
        size_t size = sizeof zeros;
        if (limited) {
            if (static_cast<rlim_t>(at) >= limit.rlim_cur) {
                reason = EFBIG;
                break;
            }
            // With a size of 100 and a limit of 150, 50 bytes are written; at becomes 150 and the
            // next pass returns EFBIG.
            size = static_cast<size_t>(std::min<rlim_t>(size, limit.rlim_cur - static_cast<rlim_t>(at)));
        }
        const ssize_t n = ::pwrite(fd, zeros, size, at);
        if (n > 0) {
            at += n;
            ++blocks;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            reason = errno;
        }
    }
    (void)::ftruncate(fd, st.st_size);
    return reason;
}

int writeFailureReason(const QString& path)
{
    // O_NONBLOCK keeps a FIFO from blocking the open, and without O_CREAT a missing file gives
    // EIO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return EIO;
    const int reason = writeFailureReason(fd);
    ::close(fd);
    return reason;
}

void AtomicFile::commit()
{
    if (!stream_)
        throw FileError::writeFailed(requested_, EBADF);
    // The stdio error flag records an earlier failed fwrite even when the flush below succeeds;
    // its errno is recovered by probing.
    if (std::ferror(stream_))
        failWith(writeFailureReason(::fileno(stream_)));
    if (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0)
        failWith(errno);
    // stream_ is cleared before fclose so that failWith's discard() does not close the stream a
    // second time.
    std::FILE* f = stream_;
    stream_ = nullptr;
    if (std::fclose(f) != 0)
        failWith(errno);
    // The temporary lives in the target's folder, so the rename stays on one file system and
    // replaces the target in one step.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        failWith(errno);
    // Cleared so that discard() leaves the renamed file alone.
    temp_.clear();
    syncFolder(QFileInfo(target_).absolutePath());
}

void writeFileAtomically(const QString& target, const QByteArray& data)
{
    AtomicFile file(target);
    // Reset so that a short fwrite that sets no errno falls back to probing.
    errno = 0;
    if (std::fwrite(data.constData(), 1, size_t(data.size()), file.stream()) != size_t(data.size()))
        file.failWith(errno ? errno : writeFailureReason(::fileno(file.stream())));
    file.commit();
}

}  // namespace est30::files
