/*
 * Names temporary files ".est30-<host>-<pid>-XXXXXX<suffix>" so that a later run can tell which
 * process made them. It removes those whose process no longer exists on this host. The host tag
 * keeps runs on other machines that share a folder from removing each other's files.
 */
#include "files/TempNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace est30::files {

QString hostTag()
{
    // Only characters that cannot upset the pattern or the folder listing.
    QString host = QSysInfo::machineHostName();
    // For example "my-host.local" becomes "my_host.local".
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.]")), QStringLiteral("_"));
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

bool processRuns(qint64 pid)
{
    // A pid of 0 or below, or one too large for pid_t, counts as not running, so kill never gets a
    // group or broadcast value.
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    // Signal 0 only checks for the process; EPERM means it exists under another user, so only
    // ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

QString tempPattern(const QString& folder, const QString& suffix)
{
    return QDir(folder).filePath(QStringLiteral(".est30-%1-%2-XXXXXX%3").arg(hostTag()).arg(::getpid()).arg(suffix));
}

QString temporaryFolder()
{
    // Qt gives an empty path for a TMPDIR that names nothing, and a file
    // made there would land in the host's current folder.
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStringLiteral("/tmp");
}

void removeStaleTemps(const QString& folder)
{
    const QDir dir(folder);
    const QString prefix = QStringLiteral(".est30-") + hostTag() + QLatin1Char('-');
    // After the prefix, a name must hold a pid, a dash and six alphanumerics, as mkostemps fills
    // them; any other name is left alone.
    static const QRegularExpression pidPart(QStringLiteral("^(\\d+)-[A-Za-z0-9]{6}"));
    const QStringList names =
        dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pidPart.match(name.mid(prefix.size()));
        if (!m.hasMatch() || processRuns(m.captured(1).toLongLong()))
            continue;
        const QString path = dir.filePath(name);
        // A link to a folder is removed as a link and never followed.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

}  // namespace est30::files
