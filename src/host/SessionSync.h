#pragma once
// Taking over the host's database session: adopt its handle, read the
// parameters it left in the session table (consuming them), and find the
// language among them.
#include <QString>

namespace est30::db {
class Database;
}

namespace est30::host {

inline const QString kSessaoSelect = QStringLiteral("select * from krelo.krelo_session where name like '*BDE*%' order by n_value");
inline const QString kSessaoDelete = QStringLiteral("delete krelo.krelo_session where name like '*BDE*%'");

// The "*BDE*" rows as NAME=VALUE lines (CR LF after each), in n_value order;
// deletes them. Runs on "data_base".
QString LeParametrosSessao();

// A row's parameter name: every "*BDE*" removed, wherever it stands.
QString nomeParametro(const QString& rowName);

// "LANGUAGE" of the list as 1..3; 1 when missing or not an integer.
int idiomaDosParametros(const db::Database& database);

}  // namespace est30::host
