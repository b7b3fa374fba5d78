#include "report/window/DateBox.h"

namespace est30::report {

QDate DateBox::emptyDate()
{
    return QDate(1752, 9, 14);
}

DateBox::DateBox(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(false);
    setMinimumDate(emptyDate());
    setSpecialValueText(QStringLiteral(" "));  // shown at the minimum: blank
    clear();
}

void DateBox::clear()
{
    setDate(emptyDate());
}

bool DateBox::isEmpty() const
{
    return date() == emptyDate();
}

std::optional<QDate> DateBox::value() const
{
    if (isEmpty())
        return std::nullopt;
    return date();
}

QString DateBox::dateText() const
{
    return isEmpty() ? QString() : date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace est30::report
