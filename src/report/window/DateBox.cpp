#include "report/window/DateBox.h"

#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

namespace est30::report {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");

// The mask takes the digits of every script, and the date is read in ASCII
// digits only: a date typed in another script's digits (an Arabic keyboard's
// ١٢) goes in as the same digits 0 to 9, rather than being told as no date.
class AsciiDigits : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            const int digit = c.digitValue();
            if (digit >= 0 && (c < u'0' || c > u'9') && c.isDigit())
                c = QChar(u'0' + digit);
        }
        return Acceptable;
    }
};
}  // namespace

DateBox::DateBox(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    setValidator(new AsciiDigits(this));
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

void DateBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A click among the mask's blanks left the caret past them: the digits
    // typed then went in after a gap, or were lost at the end of the mask.
    // Typing goes on right after what the box holds; a click on a digit
    // stays there, to correct it.
    if (event->button() != Qt::LeftButton || hasSelectedText())
        return;
    const QString shown = displayText();
    int end = static_cast<int>(shown.size());
    while (end > 0 && !shown.at(end - 1).isDigit())
        --end;
    while (end < shown.size() && shown.at(end) == u'/')  // the mask's own separator
        ++end;
    if (cursorPosition() > end)
        setCursorPosition(end);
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
