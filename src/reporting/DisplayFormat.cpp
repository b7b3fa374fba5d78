#include "DisplayFormat.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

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

QString digitsSlow(double absValue, const NumberSection& n, const QString& groupSep, const QString& decimalPoint) {
    QString fixed = QString::number(absValue, 'f', n.maxDec);
    QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
    QString dec = fixed.section(QLatin1Char('.'), 1, 1);
    while (dec.size() > n.minDec && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    if (intPart == QLatin1String("0") && n.minInt == 0)
        intPart.clear();
    while (intPart.size() < n.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (n.grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, groupSep);
    return dec.isEmpty() ? intPart : intPart + decimalPoint + dec;
}

} // namespace

bool fixedDigits(double v, int decimals, char* buf, char*& end) {
    // What std::to_chars(fixed, decimals) writes, from a whole number of
    // units of the last decimal: a weight or a total of an ordinary size,
    // with few decimals, rounds the same way unless its scaled value lies
    // near a half, where the product's rounding could decide; those, and
    // the rest, are left to to_chars.
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (!(v >= 0) || std::signbit(v) || decimals < 0 || decimals > 9)
        return false;
    const double scaled = v * kPowers[decimals];
    if (!(scaled < 0x1p43))
        return false;
    const double whole = std::floor(scaled), fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < 0.01)
        return false;
    auto units = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
    const auto unit = static_cast<unsigned long long>(kPowers[decimals]);
    char* p = std::to_chars(buf, buf + 24, units / unit).ptr;
    if (decimals > 0) {
        *p++ = '.';
        units %= unit;
        for (int i = decimals - 1; i >= 0; --i) {
            p[i] = char('0' + units % 10);
            units /= 10;
        }
        p += decimals;
    }
    end = p;
    return true;
}

namespace {

// Every total and weight of a report passes here: digits go through a stack
// buffer, and the slow path is kept for what does not fit it.
QString digits(double absValue, const NumberSection& n, const QString& groupSep, const QString& decimalPoint) {
    char buf[80];
    if (!std::isfinite(absValue) || n.maxDec > 30 || n.minInt > 30)
        return digitsSlow(absValue, n, groupSep, decimalPoint);
    char* end = nullptr;
    if (!fixedDigits(absValue, n.maxDec, buf, end)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::fixed, n.maxDec);
        if (r.ec != std::errc())
            return digitsSlow(absValue, n, groupSep, decimalPoint);
        end = r.ptr;
    }
    const std::string_view fixed(buf, size_t(end - buf));
    const size_t dot = fixed.find('.');
    std::string_view intPart = fixed.substr(0, dot);
    std::string_view dec = dot == std::string_view::npos ? std::string_view() : fixed.substr(dot + 1);
    while (qsizetype(dec.size()) > n.minDec && dec.back() == '0')
        dec.remove_suffix(1);
    if (intPart == "0" && n.minInt == 0)
        intPart = {};
    const qsizetype pad = std::max<qsizetype>(0, n.minInt - qsizetype(intPart.size()));
    const qsizetype intLen = pad + qsizetype(intPart.size());
    QString out;
    out.reserve(intLen + intLen / 3 * groupSep.size() + decimalPoint.size() + qsizetype(dec.size()));
    for (qsizetype i = 0; i < intLen; ++i) {
        if (n.grouping && i > 0 && (intLen - i) % 3 == 0)
            out += groupSep;
        out += QLatin1Char(i < pad ? '0' : intPart[size_t(i - pad)]);
    }
    if (!dec.empty()) {
        out += decimalPoint;
        out += QLatin1String(dec.data(), qsizetype(dec.size()));
    }
    return out;
}

struct NumberPattern {
    NumberSection positive, negative, zero;
    bool hasNegative = false;
    bool hasZero = false;
};

NumberPattern parsePattern(const QString& pattern) {
    const QStringList secs = sections(pattern);
    NumberPattern p;
    p.positive = parseSection(secs.value(0));
    p.hasNegative = secs.size() > 1 && !secs[1].isEmpty();
    if (p.hasNegative)
        p.negative = parseSection(secs[1]);
    p.hasZero = secs.size() > 2 && !secs[2].isEmpty();
    if (p.hasZero)
        p.zero = parseSection(secs[2]);
    return p;
}

struct Separators {
    QString group, decimal;
};

// A report formats thousands of values with the same few patterns and one
// locale: both are kept for every thread behind one lock. Not thread_local:
// glibc unloads no library while a thread still has a thread_local of it to
// destroy, so after a preview the host's dlclose left libest30.so loaded
// (finalised) and its next dlopen got that one back. Entries never move nor
// go, so what a lookup returns stays valid without the lock.
struct FormatCache {
    std::mutex mutex;
    std::unordered_map<QString, NumberPattern> patterns;
    std::deque<std::pair<QLocale, Separators>> separators;
};

FormatCache& formatCache() {
    static FormatCache cache;
    return cache;
}

struct Formatting {
    const NumberPattern& pattern;
    const Separators& separators;
};

// What is not in the cache, when it is full, is made into the spares.
Formatting formatting(const QString& pattern, const QLocale& locale, NumberPattern& sparePattern,
                      Separators& spareSeparators) {
    FormatCache& cache = formatCache();
    const std::lock_guard lock(cache.mutex);
    const NumberPattern* p = nullptr;
    if (const auto hit = cache.patterns.find(pattern); hit != cache.patterns.end())
        p = &hit->second;
    else if (cache.patterns.size() < 256)
        p = &cache.patterns.emplace(pattern, parsePattern(pattern)).first->second;
    else
        p = &(sparePattern = parsePattern(pattern));
    const Separators* s = nullptr;
    for (const auto& [l, seps] : cache.separators)
        if (l == locale) {
            s = &seps;
            break;
        }
    if (!s) {
        Separators seps{locale.groupSeparator(), locale.decimalPoint()};
        if (cache.separators.size() < 16)
            s = &cache.separators.emplace_back(locale, std::move(seps)).second;
        else
            s = &(spareSeparators = std::move(seps));
    }
    return {*p, *s};
}

}  // namespace

QString formatNumber(double v, const QString& pattern, const QLocale& locale) {
    if (pattern.isEmpty())
        return db::formatNumber(v);
    NumberPattern sparePattern;
    Separators spareSeparators;
    const auto [p, s] = formatting(pattern, locale, sparePattern, spareSeparators);
    if (v == 0)
        v = 0;  // -0 (a negated zero weight) prints as zero, without the digits' minus sign
    if (v < 0) {
        const NumberSection& n = p.hasNegative ? p.negative : p.positive;
        const QString d = digits(-v, n, s.group, s.decimal);
        // What rounds to zero at the shown decimals (a sum of weights that
        // cancel, off by a binary fraction) is zero, not negative.
        if (std::any_of(d.cbegin(), d.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
            return (p.hasNegative ? QString() : QStringLiteral("-")) + n.prefix + d + n.suffix;
        v = 0;
    }
    if (v == 0 && p.hasZero)
        return p.zero.prefix + digits(0, p.zero, s.group, s.decimal) + p.zero.suffix;
    if (p.positive.prefix.isEmpty() && p.positive.suffix.isEmpty())
        return digits(v, p.positive, s.group, s.decimal);  // the digits' own string, not a copy
    return p.positive.prefix + digits(v, p.positive, s.group, s.decimal) + p.positive.suffix;
}

bool isDatePattern(const QString& pattern) {
    if (pattern.isEmpty() || pattern.contains(QLatin1Char('#')) || pattern.contains(QLatin1Char('0')))
        return false;
    const QString p = pattern.toLower();
    return p.contains(QLatin1Char('d')) || p.contains(QLatin1Char('y')) || p.contains(QLatin1Char('h'));
}

namespace {

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

QString formatDateParts(const QDate& d, const QTime& t, const QString& p) {
    QVarLengthArray<char16_t, 64> out;
    auto num = [&out](int value, int width) {
        char buf[12];
        int n = 0;
        do {
            buf[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 || n < width);
        while (n > 0)
            out.push_back(char16_t(buf[--n]));
    };
    // Each of QDate's day(), month() and year() converts the whole day number.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    bool afterHour = false;
    for (qsizetype i = 0; i < p.size();) {
        // Only the ASCII letters below have a meaning; other characters are
        // copied as they are.
        const char16_t c = lowerAscii(p.at(i).unicode());
        qsizetype run = 1;
        while (i + run < p.size() && lowerAscii(p.at(i + run).unicode()) == c)
            ++run;
        const int w = run >= 2 ? 2 : 1;
        switch (c) {
        case u'd': num(day, w); afterHour = false; break;
        // "mm" right after an hour means minutes, as in hh:mm.
        case u'm': num(afterHour ? t.minute() : month, w); break;
        case u'y':
            if (run >= 4)
                num(year, 4);
            else
                num(year % 100, 2);
            afterHour = false;
            break;
        case u'h': num(t.hour(), w); afterHour = true; break;
        case u'n': num(t.minute(), w); break;
        case u's': num(t.second(), w); break;
        default:
            for (qsizetype k = 0; k < run; ++k)
                out.push_back(p.at(i + k).unicode());
            break;
        }
        i += run;
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

}  // namespace

QString formatDate(double julianDay, const QString& pattern) {
    QDate d;
    QTime t;
    db::splitJulianDay(julianDay, d, t);
    return formatDateParts(d, t, pattern);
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
        db::splitJulianDay(v.rawDouble(), d, t);
        return formatDateParts(d, t, t == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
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
