// Arbitrary statements run on the embedded server through the data-access
// layer's driver, as `est30 sql` runs them: a small database with the KRELO
// schemas and a few rows, every parameter bound (null, number, text, date in
// turn), the rows read and written as text. Each run is rolled back, and a
// statement is stopped after a bounded amount of work.
#include "FuzzInput.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/SqlParams.h"
#include "db/sqlite/SqliteConnection.h"
#include "server/EmbeddedKrelo.h"
#include "server/ServerSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace est30::db;

namespace {

const char* const kRows =
    "INSERT INTO KRELO__EMPRESAS_PERMITIDAS VALUES (1);"
    "INSERT INTO KRELO_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'Frigorífico Ação', 2);"
    "INSERT INTO KRELO_PCP__LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, SIF) VALUES (1, 1, 'Desossa', 2);"
    "INSERT INTO KRELO_PCP__PALLET (ID_PALLET, DATA_ABERTURA) VALUES (1, 2460000.5), (2, NULL);"
    "INSERT INTO KRELO_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_LINHA_PRODUCAO, ID_PALLET, DATA_PRODUCAO, PESO, BLOQUEADO, CANCELADO)"
    "  VALUES (1, 1, 1, 2460000.25, 12.5, 1, 0), (2, 1, NULL, NULL, NULL, 0, 1);";

struct Fixture {
    std::shared_ptr<Connection> conn;
    sqlite::SqliteConnection* sqlite = nullptr;
    long steps = 0;

    Fixture()
    {
        est30::server::installEmbeddedServer();
        const QString path = QDir::temp().filePath(QStringLiteral("est30-fuzz-%1.db").arg(QCoreApplication::applicationPid()));
        QFile::remove(path);
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        est30::server::createSchema(raw);
        sqlite3_exec(raw, kRows, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        ConnectOptions o;
        o.user = QStringLiteral("FUZZ");
        conn = Session::defaultSession().openConnection(QStringLiteral("sqlite:") + path, o);
        sqlite = static_cast<sqlite::SqliteConnection*>(conn.get());
        // A cross join of every table is valid SQL: stop long statements.
        sqlite->setProgressHandler([this] { return ++steps < 200; });
    }
};

Value bindFor(int i)
{
    switch (i % 4) {
    case 0: return Value();
    case 1: return Value::integer(1);
    case 2: return Value::text(QStringLiteral("1"));
    default: return Value::dateTime(2460000.5);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture f;
    const ParsedSql parsed = parseParameters(est30::fuzz::text(data, size));
    BoundStatement st;
    st.sql = parsed.text;
    for (qsizetype i = 0; i < parsed.occurrences.size(); ++i)
        st.values.push_back(bindFor(static_cast<int>(parsed.names.indexOf(parsed.occurrences[i]))));
    sqlite3* db = f.sqlite->handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    f.steps = 0;
    try {
        auto cursor = f.conn->execute(st);
        for (int row = 0; row < 50 && cursor->next(); ++row)
            for (int c = 0; c < cursor->columnCount(); ++c)
                (void)cursor->value(c).asText();
    } catch (const DbError&) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
}
