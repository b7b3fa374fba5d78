#pragma once
// Oracle's implicit conversions as the package routines need them, on UTF-8
// bytes: numbers written as Oracle writes them, LPAD, and dates read from
// Julian-day values. Null in, null out: an absent optional is Oracle's null.
#include <QByteArray>
#include <optional>

struct sqlite3_value;

namespace est30::server::oracle {

// 12, 12.5, .5, -.5 (Oracle writes no leading zero and no trailing zeros).
QByteArray numberText(double v);

// A value in a text context; null for NULL and for '' (Oracle's empty string
// is null). Blobs are refused (nullopt with ok=false).
std::optional<QByteArray> textOf(sqlite3_value* v, bool* ok = nullptr);

// LPAD(text, n, pad) with n counted in characters; n <= 0 gives null.
std::optional<QByteArray> lpad(const QByteArray& text, int n, char pad);

// Reads a DATE argument: a Julian-day number, or a text 'YYYY-MM-DD[...]' or
// 'DD/MM/YYYY[...]'. nullopt for NULL; ok=false when unreadable.
std::optional<double> dateOf(sqlite3_value* v, bool* ok);

// TO_CHAR(d, 'YYYYMMDD') of a Julian-day number; empty for a day outside
// years 1 to 9999 (db::isOracleDate), which callers refuse with ORA-01841.
QByteArray yyyymmdd(double julianDay);
// The same written at out (at least 16 bytes); returns the length.
int writeYyyymmdd(double julianDay, char* out);

}  // namespace est30::server::oracle
