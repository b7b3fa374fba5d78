/*
 * Connection component, registered with the default session from construction to destruction. It
 * holds either a host handle, which it checks against the session's live connections on every use,
 * or a Connection of its own made by Login. Queries attach themselves, so Close and the destructor
 * can close them or tell them the component is gone.
 */
#include "db/Database.h"

#include "db/DbError.h"
#include "i18n/ModuleText.h"
#include "db/Query.h"
#include "db/Session.h"

namespace est30::db {

Database::Database(const QString& name) : name_(name)
{
    Session::defaultSession().registerDatabase(this);
}

Database::~Database()
{
    try {
        Close();
    } catch (...) {
        // Closing never throws for a component on its way out.
    }
    // Runs after Close, so each query is told once it is already closed.
    for (Query* q : std::as_const(queries_))
        q->databaseGone(this);
    Session::defaultSession().unregisterDatabase(this);
}

void Database::setParams(const QStringList& lines)
{
    if (Connected())
        throw DbError(i18n::moduleText("Operação não permitida com o banco de dados conectado."));
    params_ = lines;
}

void Database::setParamsText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A trailing line break would leave an empty last line, so "A=1\nB=2\n" gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setParams(lines);
}

QString Database::paramValue(const QString& key) const
{
    for (const QString& line : params_) {
        // The first matching line wins; a line without '=' matches as a whole key and gives an
        // empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString k = eq < 0 ? line : line.left(eq);
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool Database::Connected() const
{
    // An adopted handle counts as connected only while the session still lists it as live.
    if (adopted_)
        return Session::defaultSession().liveConnection(adopted_) != nullptr;
    return own_ && own_->isOpen();
}

void Database::Open()
{
    // With a handle adopted, Open does nothing, even if the host has since closed that connection.
    if (adopted_ || (own_ && own_->isOpen()))
        return;
    if (!Login)
        throw DbError(i18n::moduleText("A conexão '%1' não está aberta e não há configuração para abri-la.").arg(name_));
    own_ = Login(*this);
    if (!own_)
        throw DbError(i18n::moduleText("Não foi possível conectar '%1' ao banco de dados.").arg(name_));
    if (AfterConnect)
        AfterConnect(*this);
}

void Database::Close()
{
    CloseDataSets();
    adopted_ = nullptr;
    if (own_) {
        own_->close();
        own_.reset();
    }
}

void Database::CloseDataSets()
{
    // Iterates over a copy, since closing a query may detach it and change queries_.
    const QList<Query*> qs = queries_;
    for (Query* q : qs)
        q->Close();
}

void Database::setHandle(void* handle)
{
    if (handle == nullptr) {
        CloseDataSets();
        adopted_ = nullptr;
        return;
    }
    if (!Session::defaultSession().liveConnection(handle))
        throw DbError(i18n::moduleText("A conexão entregue ao módulo não é uma conexão aberta deste programa."));
    // The own connection and its queries are closed before the host's handle takes its place.
    if (own_)
        Close();
    adopted_ = handle;
}

void* Database::Handle() const
{
    if (adopted_)
        return adopted_;
    return own_.get();
}

Connection& Database::connection()
{
    if (adopted_) {
        Connection* c = Session::defaultSession().liveConnection(adopted_);
        // Once the host has closed the adopted connection, this throws notConnected instead of
        // logging on.
        if (!c)
            throw DbError::notConnected();
        return *c;
    }
    Open();
    return *own_;
}

Connection* Database::liveConnection() const
{
    if (adopted_)
        return Session::defaultSession().liveConnection(adopted_);
    return own_ && own_->isOpen() ? own_.get() : nullptr;
}

void Database::attach(Query* q)
{
    // Attaching twice keeps a single entry.
    if (!queries_.contains(q))
        queries_.append(q);
}

void Database::detach(Query* q)
{
    queries_.removeAll(q);
}

}  // namespace est30::db
