#include "files/PrivateFile.h"

#include "files/FileError.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace est30::files {

namespace {

[[noreturn]] void fail(const QString& path, int error)
{
    throw FileError(i18n::moduleText("Não foi possível criar %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

void makeFolders(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            fail(path, errno);
    }
}

}  // namespace

void ensurePrivateFile(const QString& path)
{
    makeFolders(QFileInfo(path).absolutePath());
    const QByteArray local = QFile::encodeName(path);
    // Opened to read: a file its owner made read-only stays so (the edit is
    // refused later), and loses only what others could do with it.
    struct stat st {};
    const bool existed = ::stat(local.constData(), &st) == 0;
    // Without waiting for a FIFO's writer.
    const int fd = ::open(local.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        fail(path, errno);
    // A settings file linked to /dev/null (settings turned off) is no file
    // to take permissions from: its mode is every user's.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        throw FileError(i18n::moduleText("O destino %1 não é um arquivo comum.").arg(path));
    }
    const bool ok = ::fchmod(fd, existed ? st.st_mode & 0600 : 0600) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok)
        fail(path, error);
}

}  // namespace est30::files
