/*
 * Declares the SQLite user-function callbacks that the rewritten statements reach through their
 * ora_ names. Each one takes the usual sqlite3 function arguments: the call context, the argument
 * count and the argument values. Forward declarations of sqlite3_context and sqlite3_value keep
 * sqlite3.h out of this header.
 */
#pragma once
// The ora_ SQL functions that rewritten statements call.
struct sqlite3_context;
struct sqlite3_value;

namespace est30::db::sqlite::dialect::fn {

// Text (TextFunctions.cpp)
void concat(sqlite3_context*, int, sqlite3_value**);
void lpad(sqlite3_context*, int, sqlite3_value**);
void rpad(sqlite3_context*, int, sqlite3_value**);
void substr(sqlite3_context*, int, sqlite3_value**);
void instr(sqlite3_context*, int, sqlite3_value**);
void upper(sqlite3_context*, int, sqlite3_value**);
void lower(sqlite3_context*, int, sqlite3_value**);
void initcap(sqlite3_context*, int, sqlite3_value**);
void replace(sqlite3_context*, int, sqlite3_value**);
// Returns the user name of the session held by the call context.
void user(sqlite3_context*, int, sqlite3_value**);

// Numbers and dates (NumberDateFunctions.cpp)
void toNumber(sqlite3_context*, int, sqlite3_value**);
void toChar(sqlite3_context*, int, sqlite3_value**);
void dateText(sqlite3_context*, int, sqlite3_value**);
void toCharDate(sqlite3_context*, int, sqlite3_value**);
void toDate(sqlite3_context*, int, sqlite3_value**);
void div(sqlite3_context*, int, sqlite3_value**);
void mod(sqlite3_context*, int, sqlite3_value**);
void trunc(sqlite3_context*, int, sqlite3_value**);
void round(sqlite3_context*, int, sqlite3_value**);
void power(sqlite3_context*, int, sqlite3_value**);
void exp(sqlite3_context*, int, sqlite3_value**);
void sqrt(sqlite3_context*, int, sqlite3_value**);
void ln(sqlite3_context*, int, sqlite3_value**);
void truncDate(sqlite3_context*, int, sqlite3_value**);
void addMonths(sqlite3_context*, int, sqlite3_value**);
void lastDay(sqlite3_context*, int, sqlite3_value**);
void sysdate(sqlite3_context*, int, sqlite3_value**);

}  // namespace est30::db::sqlite::dialect::fn
