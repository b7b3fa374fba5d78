#pragma once
// The naming rule of the criteria controls: kind (three letters) + stem.
#include <QString>

namespace est30::report {

// "btnCamara" -> "Camara"; names shorter than a kind give an empty stem.
QString stemOf(const QString& objectName);
// "edt" + "Camara" -> "edtCamara".
inline QString partnerName(const char* kind, const QString& stem)
{
    return QString::fromLatin1(kind) + stem;
}

}  // namespace est30::report
