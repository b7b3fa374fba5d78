/*
 * Turns a result value into grid text. For integers and floats, the locale's decimal point and
 * minus sign replace '.' and '-' in their plain text. Every other kind passes through asText
 * unchanged. alignsRight picks out the same two numeric kinds.
 */
#include "lookup/CellText.h"

namespace est30::lookup {

namespace {

// The module's number text ('.' and '-') in the locale's own symbols.
QString localised(const QString& plain, const QLocale& locale)
{
    QString out;
    out.reserve(plain.size());
    // Example: "-1234.5" under a locale with ',' as the decimal point becomes "-1234,5". Digits
    // are copied one by one, so no grouping separators appear.
    for (const QChar c : plain) {
        if (c == QLatin1Char('.'))
            out += locale.decimalPoint();
        else if (c == QLatin1Char('-'))
            out += locale.negativeSign();
        else
            out += c;
    }
    return out;
}

}  // namespace

QString cellText(const db::Value& value, const QLocale& locale)
{
    switch (value.kind()) {
    case db::Value::Kind::Integer:
    case db::Value::Kind::Float:
        return localised(value.asText(), locale);
    default:
        return value.asText();
    }
}

bool alignsRight(const db::Value& value)
{
    return value.kind() == db::Value::Kind::Integer || value.kind() == db::Value::Kind::Float;
}

}  // namespace est30::lookup
