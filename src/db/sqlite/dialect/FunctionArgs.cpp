#include "db/sqlite/dialect/FunctionArgs.h"

#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/OracleNumber.h"

#include <sqlite3.h>

#include <cmath>

namespace est30::db::sqlite::dialect {

SessionState& sessionOf(sqlite3_context* ctx)
{
    if (auto* s = static_cast<SessionState*>(sqlite3_user_data(ctx)))
        return *s;
    static SessionState defaults;
    return defaults;
}

bool isNullish(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QString textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return numberText(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return numberText(sqlite3_value_double(v));
    default: break;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

std::optional<QString> optionalText(sqlite3_value* v)
{
    if (isNullish(v))
        return std::nullopt;
    return textOf(v);
}

std::optional<double> numberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: break;
    }
    if (isNullish(v))
        return std::nullopt;
    const auto n = parseNumber(textOf(v));
    if (!n)
        oraError(1722, QStringLiteral("invalid number"));
    return n;
}

std::optional<long long> integerOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    const auto d = numberOf(v);
    if (!d)
        return std::nullopt;
    return static_cast<long long>(std::trunc(*d));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double v)
{
    if (isWholeNumber(v))
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

}  // namespace est30::db::sqlite::dialect
