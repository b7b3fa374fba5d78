#include "files/TargetCheck.h"

#include "db/Session.h"
#include "files/FileError.h"
#include "i18n/ModuleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace est30::files {

namespace {

bool sameFile(const struct stat& a, const QString& other)
{
    struct stat b {};
    return ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An office program refuses a file marked read-only even for a user who
// could write it anyway (root): look at the mode bits, not only at access(2).
bool writable(const QString& path, const struct stat& st)
{
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return false;
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The path's absolute spellings: as given, and with its folder's links
// resolved (SQLite names its side files after the database's real path).
QStringList spellings(const QString& path)
{
    const QFileInfo info(path);
    QStringList names{QDir::cleanPath(info.absoluteFilePath())};
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        names << folder + QLatin1Char('/') + info.fileName();
    return names;
}

// SQLite keeps the journal, the WAL and the WAL's shared memory beside the
// database under its name: a file put there would be removed at the next
// transaction, or read back into the database.
bool isDatabaseSideFile(const QStringList& target, const QString& database)
{
    QStringList names = spellings(database);
    const QString real = QFileInfo(database).canonicalFilePath();
    if (!real.isEmpty())
        names << real;
    for (const QString& name : names)
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (target.contains(name + QLatin1String(suffix)))
                return true;
    return false;
}

}  // namespace

QString checkTarget(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw FileError(i18n::moduleText("Nenhum arquivo de destino foi informado."));
    const QFileInfo info(path);
    const QByteArray local = QFile::encodeName(info.absoluteFilePath());
    const QStringList databases = db::Session::defaultSession().openDatabaseFiles();
    auto refuseSideFile = [&](const QStringList& names) {
        for (const QString& database : databases)
            if (isDatabaseSideFile(names, database))
                throw FileError(
                    i18n::moduleText("O destino %1 tem o nome de um arquivo auxiliar do banco de dados em uso (-journal, -wal, -shm); escolha outro nome.")
                        .arg(path));
    };
    refuseSideFile(spellings(path));
    struct stat st {};
    if (::lstat(local.constData(), &st) != 0)
        return info.absoluteFilePath();  // a new file
    QString target = info.absoluteFilePath();
    if (S_ISLNK(st.st_mode)) {
        target = info.canonicalFilePath();
        if (target.isEmpty() || ::stat(local.constData(), &st) != 0)
            throw FileError(i18n::moduleText("O destino %1 é um atalho para um arquivo que não existe.").arg(path));
        refuseSideFile({target});
    }
    if (!S_ISREG(st.st_mode))
        throw FileError(i18n::moduleText("O destino %1 não é um arquivo comum.").arg(path));
    for (const QString& database : databases)
        if (sameFile(st, database))
            throw FileError(i18n::moduleText("O destino %1 é o arquivo do banco de dados em uso; escolha outro nome.").arg(path));
    if (!writable(target, st))
        throw FileError(i18n::moduleText("O arquivo %1 é somente leitura; escolha outro nome ou libere o arquivo.").arg(path));
    return target;
}

}  // namespace est30::files
