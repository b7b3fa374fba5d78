// The embedded driver registers its scheme when the data-access layer is
// loaded: "sqlite:PATH" opens the file through the Oracle dialect.
#include "db/Session.h"
#include "db/sqlite/SqliteConnection.h"

namespace est30::db::sqlite {

namespace {

const bool registered = [] {
    Session::defaultSession().registerScheme(QStringLiteral("sqlite"), [](const QString& target, const ConnectOptions& options) {
        return std::static_pointer_cast<Connection>(std::make_shared<SqliteConnection>(target, options));
    });
    return true;
}();

}  // namespace

}  // namespace est30::db::sqlite
