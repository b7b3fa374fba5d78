#pragma once
// What a caller hands the multi-pick lookup before each call; the dialog
// puts it back to these defaults after every call.
#include "lookup/pgStyle.h"

#include <QString>

namespace est30::lookup {

struct TParametrosPesquisa {
    QString Sql;                            // inner query
    int ResultField = 1;                    // multiple mode: 0-based result column returned (0 is SEL)
    int DefaultField = 2;                   // 1-based entry of the search-column list
    int DefaultOperator = 3;                // 1-based entry of the operator list ("Contendo")
    QString nomeCampoAtivo;                 // active-flag column, upper case; empty: none
    pgStyle Style = pgWordSearch;           // not consulted: the search panel always shows
    bool utilizaMultiplasSelecao = false;   // check-box column and selection buttons
    bool EscondeCheckAtivoInativo = false;  // hide the situation boxes (their states still apply)
};

}  // namespace est30::lookup
