#include "files/SettingsEdit.h"

#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/PrivateFile.h"
#include "files/TempNames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace est30::files {

namespace {

// A scratch file of this process beside the settings, 0600 like them;
// removed unless handed on.
struct Scratch {
    QString path;
    explicit Scratch(const QString& folder, const QString& settings)
    {
        QByteArray pattern = QFile::encodeName(tempPattern(folder, QStringLiteral(".ini")));
        const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
        if (fd < 0)
            throw FileError::writeFailed(settings, errno);
        ::close(fd);
        path = QFile::decodeName(pattern);
    }
    ~Scratch()
    {
        if (!path.isEmpty())
            ::unlink(QFile::encodeName(path).constData());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// Two programs editing the file at once (a host's module, est30 demo-db)
// each put a copy of what they read in its place: the later one dropped the
// earlier one's change. The lock is on the file itself; once it is held the
// name must still lead to that file, or an edit that just ended replaced it
// and the lock is taken anew on the new one. A file system without locks is
// edited as before; an edit held up for 10 s is refused, not waited for, so
// a stopped program cannot hang the host.
class EditLock {
public:
    explicit EditLock(const QString& path)
    {
        const QByteArray local = QFile::encodeName(path);
        const QDeadlineTimer deadline(10000);
        for (;;) {
            // For writing where it may be: NFS takes an exclusive lock only
            // on such a descriptor.
            fd_ = ::open(local.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                fd_ = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd_ < 0)
                throw FileError::writeFailed(path, errno);
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {}, named {};
                if (::fstat(fd_, &held) == 0 && ::stat(local.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino)
                    return;
                release();
                continue;
            }
            const int error = errno;
            release();
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == EBADF)
                return;
            if (error != EWOULDBLOCK || deadline.hasExpired())
                throw FileError::writeFailed(path, error);
            QThread::msleep(20);
        }
    }
    ~EditLock() { release(); }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

private:
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

QByteArray readWhole(const QString& path, const QString& settings)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError::writeFailed(settings, EACCES);
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileError::writeFailed(settings, EIO);
    return data;
}

void writeWhole(const QString& path, const QByteArray& data, const QString& settings)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError::writeFailed(settings, errno ? errno : EIO);
    if (f.write(data) != data.size() || !f.flush())
        throw FileError::writeFailed(settings, writeFailureReason(f.handle()));
}

}  // namespace

void editSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit)
{
    ensurePrivateFile(path);
    const EditLock lock(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Copies of the settings, passwords and all, that killed edits left
    // here: the replace below cleans only the folder of the file a link
    // points to.
    removeStaleTemps(folder);
    Scratch draft(folder, path);
    writeWhole(draft.path, readWhole(path, path), path);

    QMap<QString, QVariant> expected;
    {
        QSettings settings(draft.path, QSettings::IniFormat);
        QMap<QString, QVariant> earlier;
        for (const QString& key : settings.allKeys())
            earlier.insert(key, settings.value(key));
        edit(settings);
        for (const QString& key : settings.allKeys())
            expected.insert(key, settings.value(key));
        // Nothing to add: the file stays as it is (read-only ones too).
        if (expected == earlier)
            return;
        settings.sync();
        // QSettings keeps no reason: the draft it failed to rewrite gives it.
        if (settings.status() != QSettings::NoError)
            throw FileError::writeFailed(path, writeFailureReason(draft.path));
    }

    // QSettings keeps one parsed copy per file name: a fresh name reads the
    // disk.
    Scratch check(folder, path);
    if (::rename(QFile::encodeName(draft.path).constData(), QFile::encodeName(check.path).constData()) != 0)
        throw FileError::writeFailed(path, errno);
    draft.path.clear();
    {
        const QSettings written(check.path, QSettings::IniFormat);
        bool whole = written.status() == QSettings::NoError && written.allKeys().size() == expected.size();
        for (auto it = expected.cbegin(); whole && it != expected.cend(); ++it)
            whole = written.value(it.key()) == it.value();
        if (!whole)  // cut short: most likely a full disk, which says so
            throw FileError::writeFailed(path, writeFailureReason(check.path));
    }

    writeFileAtomically(path, readWhole(check.path, path));
}

}  // namespace est30::files
