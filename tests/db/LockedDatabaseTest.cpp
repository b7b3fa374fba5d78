// The embedded database while another process writes it: a log-on, a
// statement and a statement read ahead wait a little for the lock, then fail
// saying the database is busy, and work again once the writer is done.
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

using est30::db::ConnectOptions;
using est30::db::Database;
using est30::db::DbError;
using est30::db::Query;
using est30::db::Session;
using est30::testing::TestDatabase;

namespace {

// Another process in the middle of a write: it holds the database's
// exclusive lock until the object goes.
class Writer {
public:
    explicit Writer(const QString& path)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        const QByteArray file = path.toUtf8();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            char answer = 'x';
            if (sqlite3_open(file.constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
                answer = 'L';
            (void)!::write(ready[1], &answer, 1);
            char c;
            while (::read(release[0], &c, 1) > 0) {}
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char answer = 0;
        if (pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'L') {
            pid_ = pid;
            release_ = release[1];
        } else {
            ::close(release[1]);
            if (pid > 0)
                ::waitpid(pid, nullptr, 0);
        }
        ::close(ready[0]);
    }
    ~Writer() { done(); }
    bool holdsTheLock() const { return pid_ > 0; }
    void done()
    {
        if (pid_ <= 0)
            return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

constexpr int kShortWait = 20;  // ms

ConnectOptions waitingLittle()
{
    ConnectOptions o;
    o.user = QStringLiteral("TESTE");
    o.busyTimeoutMs = kShortWait;
    return o;
}

QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

TEST(LockedDatabase, ALogOnWhileAnotherProcessWritesSaysItIsBusy)
{
    TestDatabase plant;
    const QString uri = QStringLiteral("sqlite:") + plant.path();
    {
        Writer writer(plant.path());
        ASSERT_TRUE(writer.holdsTheLock());
        const QString failure = failureOf([&] { Session::defaultSession().openConnection(uri, waitingLittle()); });
        EXPECT_TRUE(failure.contains("ORA-00054")) << failure.toStdString();
        EXPECT_FALSE(failure.contains("not a database")) << failure.toStdString();
    }
    EXPECT_NO_THROW(Session::defaultSession().openConnection(uri, waitingLittle())->close());
}

TEST(LockedDatabase, StatementsHereAndReadAheadFailBusyThenWorkAgain)
{
    TestDatabase plant;
    auto conn = Session::defaultSession().openConnection(QStringLiteral("sqlite:") + plant.path(), waitingLittle());
    Database database(QStringLiteral("Travado"));
    database.setHandle(conn.get());
    const auto count = [&](bool prefetch) {
        Query q(&database);
        q.setUnidirectional(true);
        q.setPrefetch(prefetch);
        q.setText(QStringLiteral("SELECT COUNT(*) N FROM DUAL"));
        q.Open();
        return q.current(0).asInt64();
    };
    for (const bool prefetch : {false, true}) {
        SCOPED_TRACE(prefetch ? "read ahead" : "here");
        {
            Writer writer(plant.path());
            ASSERT_TRUE(writer.holdsTheLock());
            const QString failure = failureOf([&] { count(prefetch); });
            EXPECT_TRUE(failure.contains("ORA-00054")) << failure.toStdString();
        }
        EXPECT_EQ(count(prefetch), 1);
    }
    conn->close();
}

}  // namespace

// The engine's allocation counts are the whole process's: in a host they are
// the host's (its heap limits and memory status rely on them), so sessions
// of the module leave them on, whatever threads read ahead.
TEST(EngineSettings, SessionsLeaveTheProcessWideAllocationCountsOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.db"));
    TestDatabase::createEmpty(path);
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);  // as in a host that has not used the engine yet
    auto conn = Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, waitingLittle());
    const sqlite3_int64 before = sqlite3_memory_used();
    Database db(QStringLiteral("Data_Base"));
    db.setHandle(conn.get());
    Query q(&db);
    q.setSQL({QStringLiteral("SELECT 1 X FROM DUAL")});
    q.Open();
    EXPECT_NE(sqlite3_memory_used(), before);  // still counted
    q.Close();
    conn->close();
}
