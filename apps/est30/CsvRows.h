#pragma once
// The rows of est30 sql and est30 report --csv.
#include <QString>
#include <QTextStream>

namespace est30::db {
class Query;
}

namespace est30::tool {

// A CSV cell: quoted, with inner quotes doubled, when it holds , " or a line break.
QString csvField(const QString& s);

// The query's rows from the current one on as CSV, a header of the column
// names first; each field as its text (AsString), quoted when it must be, a
// blob as "<BLOB n bytes>". Row by row: nothing is kept. Throws OutputError
// when out cannot be written.
void writeCsvRows(db::Query& q, QTextStream& out);

}  // namespace est30::tool
