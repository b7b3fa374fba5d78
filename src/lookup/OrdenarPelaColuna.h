#pragma once
// Ordering a grid's free (unframed) statement by a clicked column: the text
// is cut at its first "where" and "order by" and rebuilt, the direction
// alternating on repeated clicks. Parameters keep their values.
#include <QString>

namespace est30::db {
class Query;
}

namespace est30::lookup {

// Reopens the query with the new ordering. When that fails, shows
// "Erro no filtro!", puts the previous statement back and reopens it; a
// failure of that reopening propagates. A null query does nothing.
void OrdenarPelaColuna(db::Query* query, const QString& campo);

}  // namespace est30::lookup
