/*
 * Rewrites a framed query's SQL lines so the query is ordered ascending by one column, dropping
 * any earlier ordering first.
 */
#include "forms/TitleOrder.h"

#include "lookup/LookupText.h"

namespace est30::forms {

void OrdenarPorTitulo(QStringList& sql, const QString& fieldName)
{
    const int order = lookup::marcador(sql, lookup::kOrderMarker);  // 0 counts as not found
    // The list is cut back to `order` lines, and then the marker goes on again.
    if (order > 0) {
        while (sql.size() > order)
            sql.removeLast();
    } else {
        sql << lookup::kWhereMarker;
    }
    sql << lookup::kOrderMarker << QStringLiteral("ORDER BY ") + lookup::doubleQuoted(fieldName);
}

}  // namespace est30::forms
