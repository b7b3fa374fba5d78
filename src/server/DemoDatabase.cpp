#include "server/DemoDatabase.h"

#include "db/DbError.h"
#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/TempNames.h"
#include "server/DemoLots.h"
#include "server/DemoPlant.h"
#include "server/RolePassword.h"
#include "server/RoleSettings.h"
#include "server/SchemaParts.h"
#include "server/ServerSchema.h"
#include "server/SqliteStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace est30::server {

namespace {

struct RolePasswordChoice {
    QString password;
    QString note;
};

// The role password, and a note for the person running the build that says
// where it is, so that whoever sets up the module can find it again.
RolePasswordChoice chooseRolePassword(const DemoOptions& opts)
{
    const QString role = QLatin1String(kKreloRole);
    if (!opts.rolePassword.isEmpty())
        return {opts.rolePassword, QStringLiteral("Role %1: password as given to the build.").arg(role)};
    const QString fromEnv = qEnvironmentVariable("EST30_ROLE_PASSWORD");
    if (!fromEnv.isEmpty())
        return {fromEnv, QStringLiteral("Role %1: password taken from EST30_ROLE_PASSWORD.").arg(role)};
    const QString file = opts.settingsFile.isEmpty() ? defaultSettingsFile() : opts.settingsFile;
    if (auto stored = storedRolePassword(file))
        return {*stored, QStringLiteral("Role %1: password taken from %2 ([database] role_password).").arg(role, file)};
    const QString generated = generateRolePassword();
    // A build beside this one may have stored its own since the look above:
    // both plants then take that one, so the file still opens them both.
    const QString stored = storeRolePasswordUnlessSet(file, generated);
    if (stored != generated)
        return {stored, QStringLiteral("Role %1: password taken from %2 ([database] role_password).").arg(role, file)};
    return {generated,
            QStringLiteral("Role %1: a new password was generated and stored in %2 ([database] role_password, "
                           "readable by its owner only). The module reads it from there; to use this database "
                           "elsewhere copy that setting or set EST30_ROLE_PASSWORD.")
                .arg(role, file)};
}

class Connection {
public:
    explicit Connection(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw db::DbError(QStringLiteral("cannot create %1: %2").arg(path, msg));
        }
    }
    ~Connection() { sqlite3_close(db_); }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

void removeSidecars(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Where the replaced file's journal and WAL wait (see SidecarsAside); no
// name SQLite would take for a journal of any database.
QString asideName(const QString& partial, const char* suffix)
{
    return partial + QStringLiteral(".old") + QLatin1String(suffix);
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    removeSidecars(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(asideName(path, suffix));
}

// The old file's journal and WAL go aside, not away, until the new file has
// its name: one left beside it would be replayed into the new file, and
// should the rename fail, a crashed session's hot journal is what makes the
// old file whole again.
class SidecarsAside {
public:
    SidecarsAside(const QString& path, const QString& partial, const QString& named) : path_(path), partial_(partial)
    {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const QByteArray from = QFile::encodeName(path + QLatin1String(suffix));
            if (::access(from.constData(), F_OK) != 0)
                continue;
            if (std::rename(from.constData(), QFile::encodeName(asideName(partial, suffix)).constData()) != 0) {
                const int error = errno;
                restore();
                throw db::DbError(QStringLiteral("cannot move the new database to %1: %2")
                                      .arg(named, QString::fromLocal8Bit(std::strerror(error))));
            }
            moved_.push_back(suffix);
        }
    }
    void restore()
    {
        for (const char* suffix : moved_)
            std::rename(QFile::encodeName(asideName(partial_, suffix)).constData(),
                        QFile::encodeName(path_ + QLatin1String(suffix)).constData());
        moved_.clear();
    }
    void drop()
    {
        for (const char* suffix : moved_)
            QFile::remove(asideName(partial_, suffix));
        moved_.clear();
    }

private:
    QString path_;
    QString partial_;
    std::vector<const char*> moved_;
};

// A link stays a link: the file it points to is the one replaced, and its
// journal is the one beside that file.
QString fileBehind(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        throw db::DbError(QStringLiteral("%1 is a link to a file that does not exist; it is left as it is").arg(path));
    return real;
}

// A program with the database open in WAL mode, or in a transaction, holds
// SQLite's lock bytes on it; replaced under it, what it writes next goes to
// a file nobody sees again. (Closing this descriptor would drop this
// process's own locks on the file: the builder never has it open.)
void refuseIfInUse(const QString& path, const QString& named)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000000;  // SQLite's pending, reserved and shared bytes
    probe.l_len = 512;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    if (locked)
        throw db::DbError(
            QStringLiteral("%1 is in use by another program (process %2); it is left as it is").arg(named).arg(probe.l_pid));
}

// The build's file beside the target carries this host's name and this
// process's id: a later build can tell a killed one's file from the file of
// a build still running, here or on another machine sharing the folder.
QString partialName(const QString& path)
{
    return path + QStringLiteral(".building-%1-%2").arg(files::hostTag()).arg(QCoreApplication::applicationPid());
}

// A lock on the build's file from its creation until it has taken the
// target's name, for whoever looks from another process namespace or over
// NFS, where the process id says nothing. An open file description's lock,
// which SQLite closing its own descriptor of the file does not drop, on
// byte 0, which SQLite never locks.
class BuildClaim {
public:
    explicit BuildClaim(const QString& partial)
    {
        fd_ = ::open(QFile::encodeName(partial).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0 && errno == EEXIST)
            throw db::DbError(QStringLiteral("cannot build: another build holds %1").arg(partial));
        if (fd_ < 0)
            throw db::DbError(QStringLiteral("cannot create %1: %2").arg(partial, QString::fromLocal8Bit(std::strerror(errno))));
        struct flock claim {};
        claim.l_type = F_WRLCK;
        claim.l_whence = SEEK_SET;
        claim.l_start = 0;
        claim.l_len = 1;
        (void)::fcntl(fd_, F_OFD_SETLK, &claim);  // without it the host and the process id still tell
    }
    ~BuildClaim() { ::close(fd_); }
    BuildClaim(const BuildClaim&) = delete;
    BuildClaim& operator=(const BuildClaim&) = delete;
    // 0, or the errno of a sync that failed.
    int sync() const { return ::fsync(fd_) == 0 ? 0 : errno; }
    // The replaced database's owner, group, mode and access list, as every
    // other file the module replaces keeps them: a plant shared by a group
    // stays writable for it.
    void keepPermissionsOf(const QString& replaced) const { files::keepPermissionsOf(fd_, replaced); }

private:
    int fd_ = -1;
};

// Whether anyone holds a lock on the file: a build's claim or SQLite's own.
// A file that cannot be asked counts as held.
bool anyoneHolds(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;  // the whole file
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Removes what killed builds of path left beside it: files of this host
// whose process is gone and that nobody holds. Never fails. The older
// PATH.building-PID names are left alone: without a host in the name and
// without a claim on it, a running build of an earlier version on another
// machine sharing the folder (where SQLite's own locks may not reach)
// cannot be told from a killed one.
void removeStaleBuilds(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + QStringLiteral(".building-") + files::hostTag() + QLatin1Char('-');
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QString pid = name.mid(prefix.size());
        if (!digits.match(pid).hasMatch() || files::processRuns(pid.toLongLong()))
            continue;
        const QString file = folder.filePath(name);
        if (!QFileInfo(file).isSymLink() && !anyoneHolds(file))
            removeDatabaseFiles(file);
    }
}

void build(sqlite3* db, const DemoOptions& opts, const QString& rolePassword, DemoSummary& summary,
           const std::function<void(qint64, qint64)>& progress)
{
    // Nothing is worth keeping if the build fails half-way (the partial file
    // is thrown away), so the journal goes and writes are not synced.
    exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE; "
             "PRAGMA cache_size = -131072; PRAGMA temp_store = FILE;");
    createTables(db);
    insertFixedRows(db);

    const qint64 lots = opts.lots;
    const auto& indexes = indexStatements();
    // The finishing steps (indexes, history table) weigh about a quarter of the load.
    const qint64 finishing = std::max<qint64>(lots / 4, 1);
    const qint64 total = lots + finishing;
    const qint64 steps = qint64(indexes.size()) + 2;
    auto report = [&](qint64 done) {
        if (progress)
            progress(done, total);
    };

    exec(db, "BEGIN");
    Plant plant = insertReferenceData(db, opts);
    DemoRandom rng(opts.seed);
    insertOrders(db, plant, lots, rng);
    insertLots(db, plant, lots, rng, summary, report);
    setRolePassword(db, QLatin1String(kKreloRole), rolePassword);
    exec(db, "COMMIT");

    qint64 step = 0;
    for (const char* sql : indexes) {
        exec(db, sql);
        report(lots + finishing * ++step / steps);
    }
    exec(db, "BEGIN");
    rebuildHistoryView(db);
    createHistoryTriggers(db);
    exec(db, "COMMIT");
    report(lots + finishing * ++step / steps);
    // Statistics let the planner tell a selective key from a flag column.
    exec(db, "ANALYZE");
    exec(db, "PRAGMA journal_mode = DELETE");
    report(total);
}

}  // namespace

DemoSummary buildDemoDatabase(const QString& named, const DemoOptions& opts,
                              std::function<void(qint64 done, qint64 total)> progress)
{
    if (opts.lots < 0)
        throw db::DbError(QStringLiteral("the number of lots cannot be negative"));
    const QString path = fileBehind(named);
    const QFileInfo target(path);
    if (target.isDir())
        throw db::DbError(QStringLiteral("%1 is a folder").arg(named));
    // A device, a FIFO or a socket is no plant to replace, --force or not:
    // the rename would put the plant in its place, and the FIFO's open
    // below would wait for a writer for ever.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw db::DbError(QStringLiteral("%1 is not a regular file; it is left as it is").arg(named));
    if (target.exists() && !opts.force)
        throw db::DbError(QStringLiteral("%1 already exists; it is left as it is (replace it with --force)").arg(named));
    refuseIfInUse(path, named);

    const RolePasswordChoice role = chooseRolePassword(opts);

    removeStaleBuilds(path);
    const QString partial = partialName(path);
    // Of this process id, so of a process gone, unless a process of another
    // namespace with the same id holds it: creating ours then fails.
    if (!anyoneHolds(partial))
        removeDatabaseFiles(partial);
    const BuildClaim claim(partial);
    DemoSummary summary;
    try {
        Connection db(partial);
        build(db.get(), opts, role.password, summary, progress);
    } catch (const db::DbError& e) {
        // SQLite's "database or disk is full" or "disk I/O error" names
        // neither the file nor what the system said (a full disk, a quota,
        // a size limit); the file, asked again, says the latter.
        const int reason = files::writeFailureReason(partial);
        removeDatabaseFiles(partial);
        const QString why = reason == EIO ? QString() : QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(reason)));
        throw db::DbError(QStringLiteral("cannot build %1: %2%3").arg(named, e.message(), why), e.code());
    } catch (...) {
        removeDatabaseFiles(partial);
        throw;
    }
    if (QFileInfo::exists(path))
        claim.keepPermissionsOf(path);
    // Built without syncs: the whole file goes to the disk once, before it
    // takes the old one's name, so that a power cut cannot leave a torn
    // database in place of a good one.
    if (const int error = claim.sync()) {
        removeDatabaseFiles(partial);
        throw db::DbError(QStringLiteral("cannot build %1: %2").arg(named, QString::fromLocal8Bit(std::strerror(error))));
    }
    try {
        refuseIfInUse(path, named);  // opened while the plant was built
    } catch (...) {
        removeDatabaseFiles(partial);
        throw;
    }
    std::optional<SidecarsAside> aside;
    try {
        aside.emplace(path, partial, named);
    } catch (...) {
        removeDatabaseFiles(partial);
        throw;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        aside->restore();
        removeDatabaseFiles(partial);
        throw db::DbError(QStringLiteral("cannot move the new database to %1: %2")
                              .arg(named, QString::fromLocal8Bit(std::strerror(error))));
    }
    aside->drop();
    files::syncFolder(target.absolutePath());

    summary.rolePasswordNote = role.note;
    if (opts.notice)
        opts.notice(role.note);
    else
        std::fprintf(stderr, "%s\n", role.note.toLocal8Bit().constData());
    return summary;
}

}  // namespace est30::server
