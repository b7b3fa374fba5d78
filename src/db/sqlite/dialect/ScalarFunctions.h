#pragma once
// Oracle's scalar functions in SQLite terms.
#include "db/sqlite/dialect/Emitted.h"

namespace est30::db::sqlite::dialect {

// fn: the upper-case name; args: already written. Throws ORA-00904 for a name
// that is no function, and names the function when it is one the embedded
// database does not have.
Sql scalarFunction(const QString& fn, const Expr& call, std::vector<Sql>& args);

}  // namespace est30::db::sqlite::dialect
