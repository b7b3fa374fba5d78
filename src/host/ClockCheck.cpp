/*
 * Compares the clocks as day counts: with the server at 10.0, local times from 9.875 to 10.125
 * pass, both edges included.
 */
#include "host/ClockCheck.h"

#include "db/Value.h"

#include <QDateTime>

namespace est30::host {

bool relogioDentroDaTolerancia(double servidor, double local)
{
    return !(servidor - kToleranciaRelogio > local || servidor + kToleranciaRelogio < local);
}

double relogioLocal()
{
    return db::toJulianDay(QDateTime::currentDateTime());
}

}  // namespace est30::host
