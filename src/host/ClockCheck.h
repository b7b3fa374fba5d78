#pragma once
// The modal report refuses to open when the server clock and the local one
// are more than three hours apart (date-times counted in days).

namespace est30::host {

inline constexpr double kToleranciaRelogio = 0.125;

bool relogioDentroDaTolerancia(double servidor, double local);

// The local clock as a Julian day, as the data-access layer counts.
double relogioLocal();

}  // namespace est30::host
