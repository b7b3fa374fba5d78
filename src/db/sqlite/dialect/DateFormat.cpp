/*
 * Converts between calendar fields and the Julian-day doubles stored for dates, and renders and
 * reads Oracle date format models. compile turns a format string into a list of elements;
 * formatDate walks that list to build text from a date, and parseDate walks it to read text into
 * fields, which toJulian then packs into one number. Both directions raise Oracle errors through
 * oraError when the format or the text does not fit. nowJulian goes through toJulian and
 * fromJulian, so clock values are rounded to the second as stored dates are.
 */
#include "db/sqlite/dialect/DateFormat.h"

#include "db/Value.h"
#include "db/sqlite/dialect/Errors.h"

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <vector>

namespace est30::db::sqlite::dialect {

namespace {

// Upper case, January at index 0; the first three letters of each name double as its abbreviation.
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Monday at index 0, so QDate::dayOfWeek() minus 1 indexes it.
const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// FM toggles fill mode; AM stands for every AM/PM spelling, with or without dots.
enum class El { Literal, YYYY, YY, RR, RRRR, MM, MON, MONTH, DD, DDD, D, DY, DAY, HH24, HH12, MI, SS, SSSSS, AM, J, FM };

struct Element {
    El kind;
    QString text;    // Literal: the characters; names: the element as written (for its case)
};

// Matching runs on an upper-cased copy, but each element keeps the text as written in fmt so
// cased() and the AM output can follow its case.
std::vector<Element> compile(const QString& fmt)
{
    std::vector<Element> out;
    const QString up = fmt.toUpper();
    qsizetype i = 0;
    auto starts = [&](const char* s) { return up.mid(i).startsWith(QLatin1String(s)); };
    while (i < up.size()) {
        const QChar c = up.at(i);
        // A double-quoted run is a literal taken verbatim; a quote with no closing quote throws
        // 1821.
        if (c == u'"') {
            const qsizetype close = fmt.indexOf(u'"', i + 1);
            if (close < 0)
                oraError(1821, QStringLiteral("date format not recognized"));
            out.push_back({El::Literal, fmt.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        // Each single separator character is its own literal.
        if (QStringLiteral("/-,.;: ").contains(c)) {
            out.push_back({El::Literal, QString(c)});
            ++i;
            continue;
        }
        struct Name {
            const char* s;
            El k;
        };
        // Order matters: the first prefix that matches wins, so longer names come first; otherwise
        // DDD would read as DD then D, and HH24 as HH then 24. Bare HH means HH12.
        static const Name names[] = {
            {"SSSSS", El::SSSSS}, {"MONTH", El::MONTH}, {"YYYY", El::YYYY}, {"RRRR", El::RRRR}, {"HH24", El::HH24},
            {"HH12", El::HH12},   {"A.M.", El::AM},     {"P.M.", El::AM},   {"DDD", El::DDD},   {"MON", El::MON},
            {"DAY", El::DAY},     {"YY", El::YY},       {"RR", El::RR},     {"MM", El::MM},     {"DD", El::DD},
            {"DY", El::DY},       {"HH", El::HH12},     {"MI", El::MI},     {"SS", El::SS},     {"AM", El::AM},
            {"PM", El::AM},       {"FM", El::FM},       {"D", El::D},       {"J", El::J},
        };
        bool found = false;
        for (const Name& n : names) {
            if (starts(n.s)) {
                const auto len = static_cast<qsizetype>(qstrlen(n.s));
                out.push_back({n.k, fmt.mid(i, len)});
                i += len;
                found = true;
                break;
            }
        }
        // Any other character, such as X, makes the whole format invalid.
        if (!found)
            oraError(1821, QStringLiteral("date format not recognized"));
    }
    return out;
}

// "MON" -> JAN, "Mon" -> Jan, "mon" -> jan
QString cased(const QString& word, const QString& element)
{
    // Capitalized only when the element's first letter is upper and its second lower; all lower
    // when its first letter is lower; otherwise the upper-case word as stored.
    if (element.size() >= 2 && element.at(0).isUpper() && element.at(1).isLower())
        return word.left(1) + word.mid(1).toLower();
    if (element.at(0).isLower())
        return word.toLower();
    return word;
}

QString padded(int v, int width, bool fill)
{
    // Fill mode drops the zero padding; width is only a minimum, so padded(7, 2, false) gives 07
    // and nothing is cut.
    return fill ? QString::number(v) : QString::number(v).rightJustified(width, u'0');
}

}  // namespace

[[noreturn]] void yearOutOfRange()
{
    oraError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
}

// A year outside 1 to 9999 throws 1841, and an impossible day such as 30 February throws 1847; the
// time fields are not range-checked here.
double toJulian(const DateParts& p)
{
    if (p.year < 1 || p.year > 9999)
        yearOutOfRange();
    const QDate d(p.year, p.month, p.day);
    if (!d.isValid())
        oraError(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    // Midnight falls on the day number minus 0.5 and the time adds a fraction of a day, so 06:00
    // adds 0.25.
    return static_cast<double>(d.toJulianDay()) - 0.5 + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts fromJulian(double jd)
{
    if (!isOracleDate(jd))
        yearOutOfRange();
    // Adding 0.5 and flooring recovers the day number; the remainder is rounded to whole seconds.
    double jdn = std::floor(jd + 0.5);
    long long secs = std::llround((jd + 0.5 - jdn) * 86400.0);
    // A remainder that rounds up to 86400 s carries into the next day as 00:00:00 instead of
    // giving hour 24.
    if (secs >= 86400) {
        jdn += 1;
        secs -= 86400;
    }
    const QDate d = QDate::fromJulianDay(static_cast<qint64>(jdn));
    DateParts p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

QString formatDate(double jd, const QString& fmt)
{
    const DateParts p = fromJulian(jd);
    const QDate date(p.year, p.month, p.day);
    QString out;
    // Fill mode starts off and each FM flips it, so a second FM turns padding back on.
    bool fill = false;
    for (const Element& e : compile(fmt)) {
        switch (e.kind) {
        case El::Literal: out += e.text; break;
        case El::FM: fill = !fill; break;
        case El::YYYY:
        case El::RRRR: out += padded(p.year, 4, fill); break;
        case El::YY:
        // Only the last two digits: year 2007 gives 07.
        case El::RR: out += padded(p.year % 100, 2, fill); break;
        case El::MM: out += padded(p.month, 2, fill); break;
        case El::MON: out += cased(QString::fromLatin1(kMonths[p.month - 1]).left(3), e.text); break;
        case El::MONTH: {
            const QString m = cased(QString::fromLatin1(kMonths[p.month - 1]), e.text);
            // Padded to nine characters, the length of SEPTEMBER, unless fill mode is on.
            out += fill ? m : m.leftJustified(9);
            break;
        }
        case El::DD: out += padded(p.day, 2, fill); break;
        case El::DDD: out += padded(date.dayOfYear(), 3, fill); break;
        // QDate counts Monday as 1 and Sunday as 7; % 7 + 1 makes Sunday 1, Monday 2 and Saturday
        // 7.
        case El::D: out += QString::number(date.dayOfWeek() % 7 + 1); break;
        case El::DY: out += cased(QString::fromLatin1(kDays[date.dayOfWeek() - 1]).left(3), e.text); break;
        case El::DAY: {
            const QString d = cased(QString::fromLatin1(kDays[date.dayOfWeek() - 1]), e.text);
            out += fill ? d : d.leftJustified(9);
            break;
        }
        case El::HH24: out += padded(p.hour, 2, fill); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 01.
        case El::HH12: out += padded(p.hour % 12 == 0 ? 12 : p.hour % 12, 2, fill); break;
        case El::MI: out += padded(p.minute, 2, fill); break;
        case El::SS: out += padded(p.second, 2, fill); break;
        // Seconds since midnight, so 01:00:00 gives 03600.
        case El::SSSSS: out += padded(p.hour * 3600 + p.minute * 60 + p.second, 5, fill); break;
        case El::AM: {
            // Any AM spelling in the format prints AM or PM by the hour; dots follow the element,
            // lower case follows its first letter.
            const bool dotted = e.text.contains(u'.');
            QString v = p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            if (dotted)
                v = v.left(1) + u'.' + v.mid(1) + u'.';
            out += e.text.at(0).isLower() ? v.toLower() : v;
            break;
        }
        // The whole day number of the date, with no time part.
        case El::J: out += QString::number(date.toJulianDay()); break;
        }
    }
    return out;
}

// Fields start at the current year and month, day 1 and midnight; the cursor i advances as
// elements consume text, and once the text runs out the remaining elements are skipped and their
// fields keep those defaults.
double parseDate(const QString& text, const QString& fmt, const QDate& today)
{
    const std::vector<Element> elements = compile(fmt);
    DateParts p;
    p.year = today.year();
    p.month = today.month();
    int hour12 = -1;
    bool pm = false;
    bool sawAmPm = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    // A separator in the format consumes any run, even an empty one, of blanks, punctuation and
    // symbols, so 2024/01/05 and 20240105 both fit YYYY-MM-DD.
    auto skipPunct = [&] {
        while (i < text.size() && (text.at(i).isSpace() || text.at(i).isPunct() || text.at(i).isSymbol()))
            ++i;
    };
    // Reads at most width ASCII digits, fewer being accepted, so 5 fits DD; only four-digit fields
    // take a minus sign.
    auto number = [&](int width, int* out) -> bool {
        skipBlanks();
        int v = 0;
        int n = 0;
        bool neg = false;
        if (i < text.size() && text.at(i) == u'-' && width == 4) {
            neg = true;
            ++i;
        }
        while (n < width && i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            v = v * 10 + text.at(i).digitValue();
            ++i;
            ++n;
        }
        // No digit at the end of the text means stop and keep defaults; a non-digit character
        // where a digit belongs throws 1858.
        if (n == 0) {
            if (i >= text.size())
                return false;  // text ended: the rest takes its defaults
            oraError(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
        }
        *out = neg ? -v : v;
        return true;
    };
    // Case-insensitive; full names are tried before any abbreviation, so MARCH consumes five
    // characters rather than three.
    auto word = [&](const char* const* list, int count, int* index) -> bool {
        skipBlanks();
        const QString rest = text.mid(i).toUpper();
        if (rest.isEmpty())
            return false;
        for (int k = 0; k < count; ++k) {
            const QString full = QString::fromLatin1(list[k]);
            if (rest.startsWith(full)) {
                i += full.size();
                *index = k;
                return true;
            }
        }
        for (int k = 0; k < count; ++k) {
            const QString abbr = QString::fromLatin1(list[k]).left(3);
            if (rest.startsWith(abbr)) {
                i += 3;
                *index = k;
                return true;
            }
        }
        return false;
    };
    bool ended = false;
    for (const Element& e : elements) {
        if (ended)
            break;
        int v = 0;
        switch (e.kind) {
        case El::FM: break;
        case El::Literal:
            // A single separator is lenient; any other literal must match case-insensitively after
            // blanks, unless the text has already ended.
            if (e.text.size() == 1 && QStringLiteral("/-,.;: ").contains(e.text)) {
                skipPunct();
            } else {
                skipBlanks();
                if (text.mid(i, e.text.size()).compare(e.text, Qt::CaseInsensitive) != 0) {
                    if (i >= text.size()) {
                        ended = true;
                        break;
                    }
                    oraError(1861, QStringLiteral("literal does not match format string"));
                }
                i += e.text.size();
            }
            break;
        case El::YYYY:
        case El::RRRR:
            if (!(ended = !number(4, &v))) {
                // A value below 100 takes a century: 0 to 49 become 20xx and 50 to 99 become 19xx,
                // so 49 gives 2049.
                if (e.kind == El::RRRR && v < 100)
                    v += v < 50 ? 2000 : 1900;
                p.year = v;
            }
            break;
        case El::YY:
            if (!(ended = !number(2, &v)))
                p.year = today.year() / 100 * 100 + v;
            break;
        case El::RR:
            // The century is chosen by both halves: with today in 2024, 10 gives 2010 and 75 gives
            // 1975; with today in 2070, 10 gives 2110 and 75 gives 2075.
            if (!(ended = !number(2, &v))) {
                const int century = today.year() / 100 * 100;
                const int current = today.year() % 100;
                if (v < 50)
                    p.year = (current < 50 ? century : century + 100) + v;
                else
                    p.year = (current < 50 ? century - 100 : century) + v;
            }
            break;
        case El::MM:
            if (!(ended = !number(2, &v)))
                p.month = v;
            break;
        case El::MON:
        case El::MONTH: {
            int k = 0;
            if (i >= text.size()) {
                ended = true;
                break;
            }
            // MON and MONTH each accept a full name or its three-letter form.
            if (!word(kMonths, 12, &k))
                oraError(1843, QStringLiteral("not a valid month"));
            p.month = k + 1;
            break;
        }
        case El::DD:
            if (!(ended = !number(2, &v)))
                p.day = v;
            break;
        case El::DY:
        case El::DAY: {
            int k = 0;
            if (i >= text.size()) {
                ended = true;
                break;
            }
            // The day name is checked and consumed but not stored, so it neither changes the
            // result nor has to agree with the date.
            if (!word(kDays, 7, &k))
                oraError(1846, QStringLiteral("not a valid day of the week"));
            break;
        }
        case El::HH24:
            if (!(ended = !number(2, &v))) {
                // Width 2 allows no minus sign, so only the upper bound needs a check.
                if (v > 23)
                    oraError(1850, QStringLiteral("hour must be between 0 and 23"));
                p.hour = v;
            }
            break;
        case El::HH12:
            if (!(ended = !number(2, &v))) {
                if (v < 1 || v > 12)
                    oraError(1849, QStringLiteral("hour must be between 1 and 12"));
                // Kept apart until AM or PM is known, which may come later in the format.
                hour12 = v;
            }
            break;
        case El::MI:
            if (!(ended = !number(2, &v))) {
                if (v > 59)
                    oraError(1851, QStringLiteral("minutes must be between 0 and 59"));
                p.minute = v;
            }
            break;
        case El::SS:
            if (!(ended = !number(2, &v))) {
                if (v > 59)
                    oraError(1852, QStringLiteral("seconds must be between 0 and 59"));
                p.second = v;
            }
            break;
        case El::AM: {
            skipBlanks();
            const QString rest = text.mid(i).toUpper();
            if (rest.isEmpty()) {
                ended = true;
                break;
            }
            // Dotted forms are tried first, since A.M. does not start with AM.
            if (rest.startsWith(QLatin1String("A.M.")) || rest.startsWith(QLatin1String("P.M."))) {
                pm = rest.at(0) == u'P';
                i += 4;
            } else if (rest.startsWith(QLatin1String("AM")) || rest.startsWith(QLatin1String("PM"))) {
                pm = rest.at(0) == u'P';
                i += 2;
            } else {
                oraError(1855, QStringLiteral("AM/A.M. or PM/P.M. required"));
            }
            sawAmPm = true;
            break;
        }
        case El::DDD:
        case El::D:
        case El::SSSSS:
        case El::J:
            // formatDate writes these elements, but reading them back is not supported.
            unsupported(QStringLiteral("date format element %1 in TO_DATE").arg(e.text.toUpper()));
        }
    }
    // Text left over after the last element throws 1830.
    skipBlanks();
    if (i < text.size())
        oraError(1830, QStringLiteral("date format picture ends before converting entire input string"));
    if (hour12 >= 0)
        p.hour = hour12 % 12 + (sawAmPm && pm ? 12 : 0);
    if (p.year < 1 || p.year > 9999)
        yearOutOfRange();
    if (p.month < 1 || p.month > 12)
        oraError(1843, QStringLiteral("not a valid month"));
    // The month was checked just above, so the QDate built for its length is valid; day 31 in
    // April throws 1847.
    if (p.day < 1 || p.day > QDate(p.year, p.month, 1).daysInMonth())
        oraError(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    return toJulian(p);
}

// offsetDays is in days, so 1.0 / 24 means one hour from now; milliseconds of the clock are
// dropped.
double nowJulian(double offsetDays)
{
    const QDateTime now = QDateTime::currentDateTime();
    DateParts p;
    p.year = now.date().year();
    p.month = now.date().month();
    p.day = now.date().day();
    p.hour = now.time().hour();
    p.minute = now.time().minute();
    p.second = now.time().second();
    // Same arithmetic as every other date, so equal times compare equal.
    return toJulian(fromJulian(toJulian(p) + offsetDays));
}

}  // namespace est30::db::sqlite::dialect
