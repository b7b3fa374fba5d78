/*
 * Reorders a query by a clicked column. It saves the SQL lines and parameter values, swaps in the
 * text from ordenarTexto, restores the parameters and reopens the query. If that fails, it reports
 * the error and reopens the previous statement.
 */
#include "lookup/OrdenarPelaColuna.h"

#include "db/Query.h"
#include "forms/MessageDialog.h"
#include "lookup/LookupText.h"
#include "lookup/WaitCursor.h"

namespace est30::lookup {

void OrdenarPelaColuna(db::Query* query, const QString& campo)
{
    if (!query)
        return;
    WaitCursor wait;
    const QStringList previousLines = query->SQL();
    const QString s = query->text();
    const std::vector<db::Param> saved = query->params();

    query->setSQL({ordenarTexto(s, campo)});
    // The saved parameter values are put back after each setSQL, so the reopened statement runs
    // with the values it had before.
    query->restoreParams(saved);
    try {
        query->Close();
        query->Open();
    } catch (...) {
        forms::MessageDialog::error(QStringLiteral("Erro no filtro!"));
        query->setSQL(previousLines);
        query->restoreParams(saved);
        query->Close();
        query->Open();
    }
}

}  // namespace est30::lookup
