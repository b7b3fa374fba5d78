#pragma once
// The module's own texts (failures of the connection, the settings, a file
// that cannot be written...) are written in Portuguese and go through the
// active language's translations, like the windows' texts: Portuguese until
// the host picks another language.
#include <QCoreApplication>
#include <QString>

namespace est30::i18n {

inline QString moduleText(const char* portuguese)
{
    return QCoreApplication::translate("est30", portuguese);
}

inline QString moduleText(const QString& portuguese)
{
    return QCoreApplication::translate("est30", portuguese.toUtf8().constData());
}

}  // namespace est30::i18n
