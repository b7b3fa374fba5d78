#include "db/Session.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/SecretText.h"
#include "i18n/ModuleText.h"

namespace est30::db {

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

void Session::registerScheme(const QString& scheme, ConnectionFactory factory)
{
    schemes_[scheme.toLower().toStdString()] = std::move(factory);
}

std::shared_ptr<Connection> Session::openConnection(const QString& uri, const ConnectOptions& options)
{
    const int colon = uri.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw DbError(i18n::moduleText("A conexão '%1' deve começar com sqlite: ou odbc:.").arg(withoutPasswords(uri)));
    const QString scheme = uri.left(colon).toLower();
    const QString target = uri.mid(colon + 1);
    // Each driver registers its scheme (the embedded one when the layer
    // loads, ODBC when a program asks for it).
    auto it = schemes_.find(scheme.toStdString());
    if (it == schemes_.end())
        // What stands before the first ':' may be a whole connection string
        // ("UID=a;PWD=b;DBQ=host:1521/X"), its password included.
        throw DbError(i18n::moduleText("Não há driver de banco de dados para conexões '%1:'.").arg(withoutPasswords(scheme)));
    std::shared_ptr<Connection> conn = it->second(target, options);
    // Forget released connections as new ones come, so the map stays small.
    for (auto it = live_.begin(); it != live_.end();)
        it = it->second.expired() ? live_.erase(it) : std::next(it);
    live_[conn.get()] = conn;
    return conn;
}

Connection* Session::liveConnection(const void* handle) const
{
    if (!handle)
        return nullptr;
    auto it = live_.find(handle);
    if (it == live_.end())
        return nullptr;
    auto conn = it->second.lock();
    if (!conn || !conn->isOpen())
        return nullptr;
    return conn.get();
}

QStringList Session::openDatabaseFiles() const
{
    QStringList files;
    for (const auto& [handle, weak] : live_)
        if (const auto conn = weak.lock(); conn && conn->isOpen() && !conn->databaseFile().isEmpty())
            files << conn->databaseFile();
    return files;
}

void Session::registerDatabase(Database* db)
{
    if (!databases_.contains(db))
        databases_.append(db);
}

void Session::unregisterDatabase(Database* db)
{
    databases_.removeAll(db);
}

Database* Session::findDatabase(const QString& name) const
{
    // The latest component of a name wins, as a data module created later shadows an older one.
    for (auto it = databases_.crbegin(); it != databases_.crend(); ++it)
        if ((*it)->DatabaseName().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

}  // namespace est30::db
