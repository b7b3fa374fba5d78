/*
 * Takes a control's name past its three-letter kind to get the stem.
 */
#include "report/window/CriterionStem.h"

namespace est30::report {

QString stemOf(const QString& objectName)
{
    return objectName.size() > 3 ? objectName.mid(3) : QString();
}

}  // namespace est30::report
