#pragma once
// A KRELO database in a real file under a temporary folder, with a session
// attached to each connection as the data-access layer does it.
#include "db/sqlite/SessionState.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace est30::server::test {

// One connection = one database session.
class TestSession {
public:
    // Opens path (creating it), registers the ora_user() the dialect layer
    // would register, and attaches the server's session objects.
    TestSession(const QString& path, const QString& user);
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    sqlite3* db() const { return db_; }
    db::sqlite::SessionState& state() { return *state_; }

    // Runs statements without results; throws db::DbError.
    void exec(const QString& sql);
    // First column of the first row (invalid QVariant for null or no row).
    QVariant value(const QString& sql);
    // Every row, columns joined with '|', nulls as "<null>".
    QStringList rows(const QString& sql);
    // The error text of a statement expected to fail ("" when it succeeds).
    QString errorOf(const QString& sql);

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<db::sqlite::SessionState> state_;
};

// The permission bits of a file (0600 for one only its owner may read).
int fileMode(const QString& path);

// A temporary folder with a fresh KRELO database in it.
struct TempKreloDb {
    TempKreloDb();
    QTemporaryDir dir;
    QString path;
};

}  // namespace est30::server::test
