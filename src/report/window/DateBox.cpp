#include "report/window/DateBox.h"

#include <algorithm>

namespace est30::report {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

DateBox::DateBox(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    clear();
}

std::optional<QDate> DateBox::value() const
{
    const QDate d = QDate::fromString(text(), kFormat);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool DateBox::holdsInvalidDate() const
{
    if (value())
        return false;
    const QString t = text();
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

void DateBox::setDate(const QDate& date)
{
    setText(date.toString(kFormat));
}

QString DateBox::dateText() const
{
    const auto d = value();
    return d ? d->toString(kFormat) : QString();
}

}  // namespace est30::report
