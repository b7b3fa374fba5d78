#pragma once
// Reading arguments and writing results of the ora_ SQL functions with
// Oracle's rules: '' is null, numbers read as Oracle writes them, failures
// carry Oracle's message.
#include "db/sqlite/SessionState.h"

#include <QString>
#include <optional>

struct sqlite3_context;
struct sqlite3_value;

namespace est30::db::sqlite::dialect {

SessionState& sessionOf(sqlite3_context* ctx);

bool isNullish(sqlite3_value* v);                  // NULL or ''
QString textOf(sqlite3_value* v);                  // numbers the Oracle way
std::optional<QString> optionalText(sqlite3_value* v);  // nullopt for NULL and ''
// nullopt for NULL and ''; throws DbError ORA-01722 for a text that is no number.
std::optional<double> numberOf(sqlite3_value* v);
// Truncated toward zero; magnitudes beyond the 64-bit range are clamped to it.
std::optional<long long> integerOf(sqlite3_value* v);

// The longest text a function returns, in UTF-8 bytes: Oracle's VARCHAR2 in
// SQL with extended strings. Past it Oracle's ORA-01489 is raised, never a
// longer text (a REPLACE of a long text could otherwise take gigabytes).
inline constexpr qsizetype kMaxTextBytes = 32767;
[[noreturn]] void textTooLong();
// UTF-8 bytes of an argument in a text context (numbers as Oracle writes them).
qsizetype textBytes(sqlite3_value* v);

void resultText(sqlite3_context* ctx, const QString& s);   // '' becomes null; ORA-01489 past kMaxTextBytes
// Whole numbers as integers; ORA-01426 for a number Oracle's NUMBER cannot hold.
void resultNumber(sqlite3_context* ctx, double v);
// Oracle's NUMBER holds magnitudes below 1E126; beyond (or infinite) is ORA-01426.
void checkNumberRange(double v);

// Runs body; any exception becomes the SQL function's error, so none crosses
// SQLite's C code.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) noexcept;
void resultError(sqlite3_context* ctx, const QString& message) noexcept;
void resultException(sqlite3_context* ctx) noexcept;  // inside a catch block

}  // namespace est30::db::sqlite::dialect


namespace est30::db::sqlite::dialect {

template <typename F>
void guarded(sqlite3_context* ctx, F&& body) noexcept
{
    try {
        body();
    } catch (...) {
        resultException(ctx);
    }
}

}  // namespace est30::db::sqlite::dialect
