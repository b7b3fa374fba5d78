#pragma once
#include <QTextStream>

namespace est30::db {
class Query;
}

namespace est30::tool {

// The query's rows from the current one on as CSV, a header of the column
// names first; each field as its text (AsString), quoted when it must be.
// Row by row: nothing is kept. Throws OutputError when out cannot be written.
void writeCsvRows(db::Query& q, QTextStream& out);

}  // namespace est30::tool
