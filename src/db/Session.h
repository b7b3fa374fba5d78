#pragma once
// The default database session of the process: the live connections (so a
// handle passed in by a host can be checked before it is used) and the
// connection components by name ("Data_Base", matched without regard to case).
#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>

namespace est30::db {

class Database;

struct ConnectOptions {
    QString user;      // database user; upper-cased as Oracle reports it
    QString password;  // never logged nor shown
    // How long a statement of the embedded database waits for another
    // process's lock before it fails with ORA-00054.
    int busyTimeoutMs = 5000;
};

// Opens a driver connection for a URI's scheme ("sqlite:PATH", "odbc:...").
using ConnectionFactory = std::function<std::shared_ptr<Connection>(const QString& target, const ConnectOptions&)>;

class Session {
public:
    static Session& defaultSession();

    void registerScheme(const QString& scheme, ConnectionFactory factory);
    // Opens a connection and records it as live. Throws DbError.
    std::shared_ptr<Connection> openConnection(const QString& uri, const ConnectOptions& options);
    // The live, open connection behind a handle, or nullptr for an unknown,
    // released or closed one. The pointer is never dereferenced before this check.
    Connection* liveConnection(const void* handle) const;
    // The local database files of the open connections.
    QStringList openDatabaseFiles() const;

    void registerDatabase(Database* db);
    void unregisterDatabase(Database* db);
    Database* findDatabase(const QString& name) const;

private:
    std::unordered_map<const void*, std::weak_ptr<Connection>> live_;
    QList<Database*> databases_;
    std::unordered_map<std::string, ConnectionFactory> schemes_;
};

}  // namespace est30::db
