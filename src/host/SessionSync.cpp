/*
 * Turns the session parameter rows read on data_base into name=value text, then takes the language
 * number from the adopted parameters.
 */
#include "host/SessionSync.h"

#include "db/Database.h"
#include "db/Query.h"

namespace est30::host {

QString nomeParametro(const QString& rowName)
{
    QString name = rowName;
    // Removes every *BDE* marker from the row's name, so x*BDE*y becomes xy.
    return name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
}

QString LeParametrosSessao()
{
    db::Query q(QStringLiteral("data_base"));
    q.setText(kSessaoSelect);
    q.Open();
    QString text;
    const int name = q.fieldIndex(QStringLiteral("name"));
    const int value = q.fieldIndex(QStringLiteral("c_value"));
    for (; !q.Eof(); q.Next()) {
        // A null value is written as empty text after '=', and each pair ends with CR LF.
        const QString v = q.Fields(value).IsNull() ? QString() : q.Fields(value).AsString();
        text += nomeParametro(q.Fields(name).AsString()) + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    q.Close();
    q.setText(kSessaoDelete);
    q.ExecSQL();
    return text;
}

int idiomaDosParametros(const db::Database& database)
{
    bool ok = false;
    const int n = database.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? n : 1;
}

}  // namespace est30::host
