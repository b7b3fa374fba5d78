#pragma once
// A small meat plant in the fixture database: two companies, lines, cold
// rooms, orders, lots with and without line, room and order, a cancelled lot,
// an unblocked lot, and block histories.
#include "DialectDb.h"

#include <QHash>

namespace est30::dialect_test {

void fillPlant(DialectDb& db);

// The data layer's work on a statement: :NAME and :1 become '?', a doubled
// colon becomes one; names come back in '?' order.
struct Bound {
    QString sql;
    QStringList names;
};
Bound bindByName(const QString& oracleText);
std::vector<Bind> valuesFor(const Bound& b, const QHash<QString, Bind>& byName);

// An optional block switched off the way the report does it: one comment,
// colons doubled inside.
QString switchOff(const QString& text, const QString& block);

}  // namespace est30::dialect_test
