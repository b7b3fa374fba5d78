#include "report/window/DateBox.h"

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
