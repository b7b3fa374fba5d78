#pragma once
// The SQL lines that ordering a framed query by a clicked column title gives.
#include <QString>
#include <QStringList>

namespace est30::forms {

// Drops everything from the last ORDER BY marker on (or, without one, adds
// the WHERE marker), then appends the ORDER BY marker and an ascending
// ORDER BY on the field, double-quoted with inner quotes doubled.
void OrdenarPorTitulo(QStringList& sql, const QString& fieldName);

}  // namespace est30::forms
