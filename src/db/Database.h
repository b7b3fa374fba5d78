#pragma once
// The connection component every query of the module names ("Data_Base").
// It either adopts a connection the host opened (Handle) or logs on by itself
// through Login, after which AfterConnect runs.
#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace est30::db {

class Query;

class Database {
public:
    explicit Database(const QString& name = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString DatabaseName() const { return name_; }
    void setDatabaseName(const QString& name) { name_ = name; }

    // NAME=VALUE lines. They may change only while the component holds no
    // connection, as with the original engine.
    const QStringList& Params() const { return params_; }
    void setParams(const QStringList& lines);
    void setParamsText(const QString& text);  // lines separated by CR LF or LF
    QString paramValue(const QString& key) const;  // key matched without regard to case

    QString DriverName = QStringLiteral("ORACLE");
    bool KeepConnection = true;
    bool LoginPrompt = false;

    // How the component logs on by itself (set by the data module from the settings).
    std::function<std::shared_ptr<Connection>(Database&)> Login;
    // Runs after every log-on of its own; never for an adopted handle.
    std::function<void(Database&)> AfterConnect;

    bool Connected() const;
    // Logs on by itself when not connected. A failing AfterConnect propagates
    // and leaves the connection open.
    void Open();
    // Closes the attached queries, then drops an adopted handle (the host's
    // connection stays open) or closes its own connection.
    void Close();
    void CloseDataSets();

    // Adopts a host connection; nullptr drops it. Throws DbError for a handle
    // the default session does not know as a live connection.
    void setHandle(void* handle);
    void* Handle() const;

    // The connection statements run on; logs on first when needed.
    Connection& connection();
    // The open connection, or nullptr; never logs on.
    Connection* liveConnection() const;

    void attach(Query* q);
    void detach(Query* q);

    // Expires when the component is destroyed (see DatabaseGuard).
    std::weak_ptr<const void> liveness() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>();
    QString name_;
    QStringList params_;
    std::shared_ptr<Connection> own_;
    void* adopted_ = nullptr;
    QList<Query*> queries_;
};

// A pointer to a Database that reads null once the component is destroyed:
// a window may outlive the data module that owns its connection component
// (a modeless window after LibExit) and must find that out, not crash.
class DatabaseGuard {
public:
    DatabaseGuard() = default;
    DatabaseGuard(Database* db) : db_(db), alive_(db ? db->liveness() : std::weak_ptr<const void>()) {}
    Database* get() const { return alive_.expired() ? nullptr : db_; }

private:
    Database* db_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace est30::db
