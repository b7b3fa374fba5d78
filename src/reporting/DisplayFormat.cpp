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

namespace {

// Straight from the day number: a local-time QDateTime would consult the
// time-zone files on every call.
void splitJulian(double jd, QDate& d, QTime& t) {
    const double shifted = jd + 0.5;
    double day = std::floor(shifted);
    long long secs = std::llround((shifted - day) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        day += 1;
    }
    d = QDate::fromJulianDay(static_cast<qint64>(day));
    t = QTime(0, 0).addSecs(static_cast<int>(secs));
}

}  // namespace

QString formatDate(double julianDay, const QString& pattern) {
    QDate d;
    QTime t;
    splitJulian(julianDay, d, t);
    QString out;
    out.reserve(pattern.size() + 4);
    auto num = [&out](int value, int width) {
        char buf[12];
        int n = 0;
        do {
            buf[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 || n < width);
        while (n > 0)
            out += QLatin1Char(buf[--n]);
    };
    const QString& p = pattern;
    bool afterHour = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p.at(i).toLower();
        qsizetype run = 1;
        while (i + run < p.size() && p.at(i + run).toLower() == c)
            ++run;
        const int w = run >= 2 ? 2 : 1;
        switch (c.unicode()) {
        case 'd': num(d.day(), w); afterHour = false; break;
        // "mm" right after an hour means minutes, as in hh:mm.
        case 'm': num(afterHour ? t.minute() : d.month(), w); break;
        case 'y':
            if (run >= 4)
                num(d.year(), 4);
            else
                num(d.year() % 100, 2);
            afterHour = false;
            break;
        case 'h': num(t.hour(), w); afterHour = true; break;
        case 'n': num(t.minute(), w); break;
        case 's': num(t.second(), w); break;
        default: out += p.mid(i, run); break;
        }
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
    if (pattern.isEmpty() && v.kind() == K::DateTime) {
        QDate d;
        QTime t;
        splitJulian(v.rawDouble(), d, t);
        return formatDate(v.rawDouble(), t == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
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
