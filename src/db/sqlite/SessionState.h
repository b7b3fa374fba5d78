#pragma once
// What Oracle keeps per database session and the embedded engine does not:
// the user, the current company, the date format, the enabled role.
#include <QString>
#include <optional>

namespace est30::db::sqlite {

struct SessionState {
    QString user;                        // upper case, as Oracle reports USER
    std::optional<double> company;       // PKG_KRELO.GET_EMPRESA; null until SET_EMPRESA
    QString nlsDateFormat = "DD-MON-RR"; // SET_NLS_PARAMETERS makes it DD/MM/YYYY
    QString enabledRole;                 // set by a successful SET ROLE
    double clockOffsetDays = 0;          // added to the local clock by SYSDATE (tests move the server clock)
};

}  // namespace est30::db::sqlite
