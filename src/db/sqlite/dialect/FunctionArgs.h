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
std::optional<long long> integerOf(sqlite3_value* v);   // truncated toward zero

void resultText(sqlite3_context* ctx, const QString& s);   // '' becomes null
void resultNumber(sqlite3_context* ctx, double v);          // whole numbers as integers

// Runs body; a DbError becomes the SQL function's error.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body);
void resultError(sqlite3_context* ctx, const QString& message);

}  // namespace est30::db::sqlite::dialect

#include "db/DbError.h"

namespace est30::db::sqlite::dialect {

template <typename F>
void guarded(sqlite3_context* ctx, F&& body)
{
    try {
        body();
    } catch (const DbError& e) {
        resultError(ctx, e.message());
    } catch (const std::exception& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

}  // namespace est30::db::sqlite::dialect
