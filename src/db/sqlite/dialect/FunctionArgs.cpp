/*
 * Moves values between SQLite and the ora_ functions under Oracle's rules. Readers treat NULL and
 * '' alike as null, write numbers with numberText, and parse text with parseNumber, raising
 * ORA-01722 when that fails. Writers turn '' into NULL and whole numbers into integers, and they
 * reject texts past kMaxTextBytes and numbers past NUMBER's range. guarded and resultException
 * turn any thrown exception into the function's SQLite error.
 */
#include "db/sqlite/dialect/FunctionArgs.h"

#include "db/DbError.h"

#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/OracleNumber.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <new>

namespace est30::db::sqlite::dialect {

// Without registered user data, a single static default built on first use is shared by every such
// call.
SessionState& sessionOf(sqlite3_context* ctx)
{
    if (auto* s = static_cast<SessionState*>(sqlite3_user_data(ctx)))
        return *s;
    static SessionState defaults;
    return defaults;
}

// Only TEXT counts as empty; a zero-length BLOB is not nullish.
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
    // The text pointer is fetched before the byte count, the order SQLite asks for, since a
    // conversion can change the length.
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
    // Integers are widened to double, so beyond 2^53 they round: 9007199254740993 reads as
    // 9007199254740992.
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
    // 2^63 is exact as a double; at or beyond it the cast would be undefined.
    constexpr double limit = 9223372036854775808.0;
    if (*d >= limit)
        return std::numeric_limits<long long>::max();
    if (*d <= -limit)
        return std::numeric_limits<long long>::min();
    // This truncates toward zero, so -2.7 gives -2.
    return static_cast<long long>(std::trunc(*d));
}

void textTooLong()
{
    oraError(1489, QStringLiteral("result of string concatenation is too long"));
}

qsizetype textBytes(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return 48;  // at most, as Oracle writes a number
    default: return sqlite3_value_bytes(v);
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // A UTF-16 unit takes one to three UTF-8 bytes: most texts are judged
    // without converting twice.
    if (s.size() > kMaxTextBytes)
        textTooLong();
    const QByteArray u = s.toUtf8();
    if (u.size() > kMaxTextBytes)
        textTooLong();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which the local u no longer holds once this
    // returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void checkNumberRange(double v)
{
    // 1e126 itself fails and 9.99e125 passes; NaN fails isfinite.
    if (!std::isfinite(v) || std::fabs(v) >= 1e126)
        oraError(1426, QStringLiteral("numeric overflow"));
}

void resultNumber(sqlite3_context* ctx, double v)
{
    checkNumberRange(v);
    // 3.0 is returned as the integer 3, and 2.5 as a double.
    if (isWholeNumber(v))
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultError(sqlite3_context* ctx, const QString& message) noexcept
{
    try {
        const QByteArray u = message.toUtf8();
        sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
    } catch (...) {
        // This is reached when building the UTF-8 copy throws, and it is reported as out of
        // memory.
        sqlite3_result_error_nomem(ctx);
    }
}

void resultException(sqlite3_context* ctx) noexcept
{
    try {
        // This rethrows the exception being handled to sort it by type; DbError keeps its ORA-
        // message, and -1 lets SQLite read what() up to its terminating zero.
        throw;
    } catch (const DbError& e) {
        resultError(ctx, e.message());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "internal error in an SQL function", -1);
    }
}

}  // namespace est30::db::sqlite::dialect
