#pragma once
// The report statement (the stored template with its optional blocks) and
// the lot history query, as the server receives them.
#include <QStringList>

namespace est30::report {

QStringList reportTemplateLines();
QStringList historyQueryLines();
// The thirteen optional blocks, in the order a run switches them off.
QStringList optionalBlockNames();

}  // namespace est30::report
