// The parameter parser and the Oracle-dialect translator on arbitrary text:
// either a translation or a DbError, never a crash, a hang or undefined
// behaviour. The translator knows the KRELO tables of an in-memory database.
#include "FuzzInput.h"

#include "db/DbError.h"
#include "db/SqlParams.h"
#include "db/sqlite/EmbeddedServer.h"
#include "db/sqlite/OracleDialect.h"
#include "server/EmbeddedKrelo.h"
#include "server/ServerSchema.h"

#include <sqlite3.h>

#include <memory>

using namespace est30::db;

namespace {

struct Fixture {
    sqlite3* db = nullptr;
    sqlite::SessionState state;
    std::unique_ptr<sqlite::OracleTranslator> translator;

    Fixture()
    {
        est30::server::installEmbeddedServer();
        sqlite3_open(":memory:", &db);
        est30::server::createSchema(db);
        sqlite::registerOracleFunctions(db, &state);
        sqlite::embeddedServer()->attachSession(db, &state);
        translator = std::make_unique<sqlite::OracleTranslator>(sqlite::embeddedServer()->catalog(), db);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture f;
    const ParsedSql parsed = parseParameters(est30::fuzz::text(data, size));
    try {
        const sqlite::Translation& t = f.translator->translate(parsed.text);
        // Every rewritten statement must be one SQLite can at least prepare or refuse.
        for (const QString& s : t.statements) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray u = s.toUtf8();
            sqlite3_prepare_v2(f.db, u.constData(), static_cast<int>(u.size()), &stmt, nullptr);
            sqlite3_finalize(stmt);
        }
    } catch (const DbError&) {
    }
    return 0;
}
