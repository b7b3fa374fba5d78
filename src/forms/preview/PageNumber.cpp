#include "forms/preview/PageNumber.h"

#include "i18n/ModuleText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace est30::forms {

QString shortestText(long double value)
{
    // The box holds at most what a double carries, so the double's shortest
    // round-trip text is the shortest text of the value.
    // Plain digits up to fifteen integer places, an exponent beyond, as the
    // usual float-to-text does.
    char buffer[400];
    const double v = static_cast<double>(value);
    const auto result = std::fabs(v) < 1e15 ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed)
                                            : std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

int widestPageNumber(bool complete, int pagesProduced)
{
    return complete ? std::max(1, pagesProduced) : std::max(kUnknownPageCount, pagesProduced);
}

int pageNumberOf(long double value)
{
    const QString text = shortestText(value);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(i18n::moduleText("'%1' não é um valor inteiro válido.").arg(text).toStdString());
    return page;
}

}  // namespace est30::forms
