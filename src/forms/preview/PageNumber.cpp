#include "forms/preview/PageNumber.h"

#include <charconv>
#include <stdexcept>

namespace est30::forms {

QString shortestText(long double value)
{
    // The box holds at most what a double carries, so the double's shortest
    // round-trip text is the shortest text of the value.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value));
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

int pageNumberOf(long double value)
{
    const QString text = shortestText(value);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    return page;
}

}  // namespace est30::forms
