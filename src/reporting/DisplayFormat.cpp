#include "DisplayFormat.h"

#include <QStringList>
#include <cmath>

namespace est30::reporting {
namespace {

struct NumberSection {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Splits at ';' outside quotes.
QStringList sections(const QString& pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

NumberSection parseSection(const QString& s) {
    NumberSection n;
    bool inNumber = false, afterNumber = false, inDecimals = false;
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? n.suffix : n.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        const bool placeholder = c == QLatin1Char('#') || c == QLatin1Char('0') ||
                                 c == QLatin1Char(',') || c == QLatin1Char('.');
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == QLatin1Char('.')) {
                inDecimals = true;
            } else if (c == QLatin1Char(',')) {
                if (!inDecimals)
                    n.grouping = true;
            } else if (inDecimals) {
                ++n.maxDec;
                if (c == QLatin1Char('0'))
                    n.minDec = n.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++n.minInt;
            }
            continue;
        }
        if (inNumber)
            afterNumber = true;
        (afterNumber ? n.suffix : n.prefix) += c;
    }
    return n;
}

QString digits(double absValue, const NumberSection& n, const QLocale& locale) {
    QString fixed = QString::number(absValue, 'f', n.maxDec);
    QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
    QString dec = fixed.section(QLatin1Char('.'), 1, 1);
    while (dec.size() > n.minDec && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    if (intPart == QLatin1String("0") && n.minInt == 0)
        intPart.clear();
    while (intPart.size() < n.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (n.grouping) {
        const QString sep = locale.groupSeparator();
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, sep);
    }
    return dec.isEmpty() ? intPart : intPart + locale.decimalPoint() + dec;
}

}  // namespace

QString formatNumber(double v, const QString& pattern, const QLocale& locale) {
    if (pattern.isEmpty())
        return db::formatNumber(v);
    const QStringList secs = sections(pattern);
    const NumberSection pos = parseSection(secs.value(0));
    if (v == 0 && secs.size() > 2 && !secs[2].isEmpty()) {
        const NumberSection z = parseSection(secs[2]);
        return z.prefix + digits(0, z, locale) + z.suffix;
    }
    if (v < 0) {
        if (secs.size() > 1 && !secs[1].isEmpty()) {
            const NumberSection neg = parseSection(secs[1]);
            return neg.prefix + digits(-v, neg, locale) + neg.suffix;
        }
        return QStringLiteral("-") + pos.prefix + digits(-v, pos, locale) + pos.suffix;
    }
    return pos.prefix + digits(v, pos, locale) + pos.suffix;
}

bool isDatePattern(const QString& pattern) {
    if (pattern.isEmpty() || pattern.contains(QLatin1Char('#')) || pattern.contains(QLatin1Char('0')))
        return false;
    const QString p = pattern.toLower();
    return p.contains(QLatin1Char('d')) || p.contains(QLatin1Char('y')) || p.contains(QLatin1Char('h'));
}

QString formatDate(double julianDay, const QString& pattern) {
    const QDateTime dt = db::fromJulianDay(db::roundToSecond(julianDay));
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    const QString p = pattern;
    bool afterHour = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p.at(i).toLower();
        qsizetype run = 1;
        while (i + run < p.size() && p.at(i + run).toLower() == c)
            ++run;
        auto num = [&](int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); };
        switch (c.unicode()) {
        case 'd': out += run >= 2 ? num(d.day(), 2) : QString::number(d.day()); break;
        case 'm':
            // "mm" after an hour means minutes, as in hh:mm.
            if (afterHour)
                out += run >= 2 ? num(t.minute(), 2) : QString::number(t.minute());
            else
                out += run >= 2 ? num(d.month(), 2) : QString::number(d.month());
            break;
        case 'y': out += run >= 4 ? num(d.year(), 4) : num(d.year() % 100, 2); break;
        case 'h': out += run >= 2 ? num(t.hour(), 2) : QString::number(t.hour()); afterHour = true; break;
        case 'n': out += run >= 2 ? num(t.minute(), 2) : QString::number(t.minute()); break;
        case 's': out += run >= 2 ? num(t.second(), 2) : QString::number(t.second()); break;
        default: out += p.mid(i, run); break;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('y'))
            afterHour = false;
        i += run;
    }
    return out;
}

QString formatValue(const db::Value& v, const QString& pattern, const QLocale& locale, bool blankWhenZero) {
    if (v.isNull())
        return {};
    using K = db::Value::Kind;
    const bool numeric = v.kind() == K::Integer || v.kind() == K::Float;
    if (blankWhenZero && numeric && v.asDouble() == 0)
        return {};
    if (pattern.isEmpty())
        return v.asText();
    if (v.kind() == K::DateTime || isDatePattern(pattern)) {
        try {
            return formatDate(v.asJulianDay(), pattern);
        } catch (...) {
            return v.asText();
        }
    }
    if (numeric || v.kind() == K::Text) {
        try {
            const double d = v.asDouble();
            if (blankWhenZero && d == 0)
                return {};
            return formatNumber(d, pattern, locale);
        } catch (...) {
            return v.asText();
        }
    }
    return v.asText();
}

}  // namespace est30::reporting
