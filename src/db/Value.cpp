/*
 * Implements a tagged value holding null, a 64-bit integer, a double, text, a date-time or a blob.
 * Each factory sets the tag and one payload field, and the accessors convert between kinds when
 * asked. Date-times are fractional Julian day numbers whose midnight falls on .5. Free functions
 * convert them to and from Qt dates, split them into a date and a time exact to the second, and
 * format them as dd/MM/yyyy with an optional time. Reading text as a number parses the trimmed
 * string and raises DbError with code 1722 or 1455 on failure, and blobs refuse numeric and date
 * reads.
 */
#include "db/Value.h"

#include "db/DbError.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace est30::db {

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Unknown: break;
    }
    // Reached for Unknown and for any value outside the listed enumerators, so a name is always
    // returned.
    return QStringLiteral("Unknown");
}

Value Value::integer(int64_t v)
{
    // Each factory starts from a default Value and changes only the tag and the matching payload
    // field; the other fields keep 0 or empty.
    Value r;
    r.kind_ = Kind::Integer;
    r.int_ = v;
    return r;
}

Value Value::real(double v)
{
    Value r;
    r.kind_ = Kind::Float;
    r.real_ = v;
    return r;
}

Value Value::text(const QString& v)
{
    Value r;
    r.kind_ = Kind::Text;
    r.text_ = v;
    return r;
}

Value Value::dateTime(double julianDay)
{
    Value r;
    r.kind_ = Kind::DateTime;
    // The day number shares real_ with Float, so asDouble and equality read both kinds from that
    // field and only the tag tells them apart.
    r.real_ = julianDay;
    return r;
}

Value Value::dateTime(const QDateTime& dt)
{
    // An invalid QDateTime yields a null Value rather than a date-time.
    return dt.isValid() ? dateTime(toJulianDay(dt)) : Value();
}

Value Value::date(const QDate& d)
{
    // A bare date becomes midnight of that day: a QDate whose Qt Julian number is 2451545 gives
    // 2451544.5.
    return d.isValid() ? dateTime(toJulianDay(d)) : Value();
}

Value Value::blob(const QByteArray& v)
{
    Value r;
    r.kind_ = Kind::Blob;
    r.blob_ = v;
    return r;
}

static double parseNumber(const QString& text)
{
    bool ok = false;
    // Trimmed first, so " 12.5 " reads as 12.5; empty or blank text fails to parse and throws.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("ORA-01722: invalid number"), 1722);
    return v;
}

// Rounded to the nearest whole number; ORA-01455 when that does not fit.
static int64_t roundedInt64(double v)
{
    // std::round sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double r = std::round(v);
    // 2^63 is exact as a double; at or beyond it a conversion is undefined.
    if (!(r > -9223372036854775808.0 - 1.0 && r < 9223372036854775808.0))
        throw DbError(QStringLiteral("ORA-01455: converting column overflows integer datatype"), 1455);
    return static_cast<int64_t>(r);
}

int64_t Value::asInt64() const
{
    switch (kind_) {
    // Null reads as 0 instead of throwing; asDouble and asJulianDay do the same.
    case Kind::Null: return 0;
    case Kind::Integer: return int_;
    case Kind::Float:
    // A date-time rounds its day number, so 2451544.5 (a midnight) gives 2451545.
    case Kind::DateTime: return roundedInt64(real_);
    // Text "7.6" parses to 7.6 and rounds to 8.
    case Kind::Text: return roundedInt64(parseNumber(text_));
    case Kind::Blob: break;
    }
    throw DbError(QStringLiteral("a blob cannot be read as a number"));
}

double Value::asDouble() const
{
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return static_cast<double>(int_);
    case Kind::Float:
    case Kind::DateTime: return real_;
    case Kind::Text: return parseNumber(text_);
    case Kind::Blob: break;
    }
    throw DbError(QStringLiteral("a blob cannot be read as a number"));
}

namespace {

// QString::number goes through the locale machinery; reports print
// integers by the million.
void appendInteger(QString& out, long long v)
{
    // 24 bytes hold any long long (at most 19 digits and a sign); to_chars writes no terminator,
    // so the length comes from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out += QLatin1StringView(buf, r.ptr - buf);
}

QString integerText(long long v)
{
    QString s;
    appendInteger(s, v);
    return s;
}

// A whole double short of 15 digits is written as an integer.
bool isWholeNumber(double v)
{
    // The 1e15 bound keeps the long long cast defined and every digit exact: 3.0 passes, 3.5 fails
    // the trunc test, NaN fails both tests and infinity fails the bound.
    return v == std::trunc(v) && std::fabs(v) < 1e15;
}

}  // namespace

void Value::appendText(QString& out) const
{
    // Integers and whole floats go straight into out; every other case, including a whole float of
    // 1e15 or more, is built by asText first.
    if (kind_ == Kind::Integer)
        appendInteger(out, int_);
    else if (kind_ == Kind::Float && isWholeNumber(real_))
        appendInteger(out, static_cast<long long>(real_));
    else
        out += asText();
}

QString Value::asText() const
{
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return integerText(int_);
    case Kind::Float: return formatNumber(real_);
    case Kind::DateTime: return formatDateTime(real_);
    case Kind::Text: return text_;
    // Two lowercase hex digits per byte, so bytes 0x0A 0xFF give "0aff".
    case Kind::Blob: return QString::fromLatin1(blob_.toHex());
    }
    return {};
}

double Value::asJulianDay() const
{
    switch (kind_) {
    case Kind::Null: return 0;
    // An integer is taken as a day number: 2451545 is noon, because midnights fall on .5 here.
    case Kind::Integer: return static_cast<double>(int_);
    case Kind::Float:
    case Kind::DateTime: return real_;
    case Kind::Text: {
        const QString t = text_.trimmed();
        // Date and time read apart: a wall-clock reading never passes
        // through the local time zone, where a summer-time gap has no 00:30.
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        const QString dayText = space < 0 ? t : t.left(space);
        // Day-first is tried before ISO. A time part must match HH:mm:ss exactly, otherwise that
        // format is passed over. Example: "31/12/2020 13:45:30" adds (46800 + 2700 + 30) / 86400 =
        // 0.57326 to the day.
        for (const char* fmt : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(dayText, QString::fromLatin1(fmt));
            if (!d.isValid())
                continue;
            if (space < 0)
                return toJulianDay(d);
            const QTime time = QTime::fromString(t.mid(space + 1), QStringLiteral("HH:mm:ss"));
            if (time.isValid())
                return toJulianDay(d) + (time.hour() * 3600 + time.minute() * 60 + time.second()) / 86400.0;
        }
        throw DbError(QStringLiteral("'%1' is not a valid date").arg(t));
    }
    case Kind::Blob: break;
    }
    throw DbError(QStringLiteral("a blob cannot be read as a date"));
}

QDateTime Value::asQDateTime() const
{
    if (isNull())
        return {};
    // Any kind that asJulianDay accepts converts, so text and numbers work too; a blob still
    // throws.
    return fromJulianDay(asJulianDay());
}

QByteArray Value::asBlob() const
{
    if (kind_ == Kind::Blob)
        return blob_;
    if (kind_ == Kind::Null)
        return {};
    // Other kinds go through asText as UTF-8, so integer 12 gives the bytes "12".
    return asText().toUtf8();
}

bool Value::operator==(const Value& o) const
{
    // Kinds must match, so Integer 1 and Float 1.0 compare unequal; doubles compare with ==, so a
    // NaN is unequal to itself.
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return int_ == o.int_;
    case Kind::Float:
    case Kind::DateTime: return real_ == o.real_;
    case Kind::Text: return text_ == o.text_;
    case Kind::Blob: return blob_ == o.blob_;
    }
    return false;
}

double toJulianDay(const QDate& d)
{
    return static_cast<double>(d.toJulianDay()) - 0.5;
}

double toJulianDay(const QDateTime& dt)
{
    const QTime t = dt.time();
    const int secs = t.hour() * 3600 + t.minute() * 60 + t.second();
    // Milliseconds stay as a fraction of a day: 06:00:00.500 adds 0.25 + 500/86400000 =
    // 0.25000579.
    return toJulianDay(dt.date()) + secs / 86400.0 + t.msec() / 86400000.0;
}

double roundToSecond(double jd)
{
    // Scaling to seconds before rounding drops any sub-second part: 10.4 seconds become 10.
    return std::round(jd * 86400.0) / 86400.0;
}

bool isOracleDate(double jd)
{
    // Julian days of 01/01/0001 and 01/01/10000 at midnight, less half a
    // second: times are rounded to the second when shown.
    constexpr double first = 1721425.5 - 0.5 / 86400.0;
    constexpr double end = 5373484.5 - 0.5 / 86400.0;
    return jd >= first && jd < end;  // false for NaN too
}

void splitJulianDay(double jd, QDate& date, QTime& time)
{
    if (!isOracleDate(jd)) {
        date = QDate();
        time = QTime();
        return;
    }
    // Split in whole seconds so 23:59:59 does not become the next midnight by rounding noise.
    const double shifted = jd + 0.5;
    int64_t day = static_cast<int64_t>(std::floor(shifted));
    int64_t secs = std::llround((shifted - static_cast<double>(day)) * 86400.0);
    // llround can reach 86400 within half a second of the next midnight: 23:59:59.7 rounds to
    // 86400 and becomes 00:00:00 of the following day.
    if (secs >= 86400) {
        ++day;
        secs -= 86400;
    }
    date = QDate::fromJulianDay(day);
    time = QTime(static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
}

QDateTime fromJulianDay(double jd)
{
    QDate date;
    QTime time;
    splitJulianDay(jd, date, time);
    // A DATE is a wall-clock reading with no zone: in local time a reading
    // inside a summer-time gap (01:30 on Lisbon's last Sunday of March)
    // would be invalid or moved.
    return QDateTime(date, time, Qt::UTC);
}

QString formatDateTime(double jd)
{
    QDate d;
    QTime t;
    splitJulianDay(jd, d, t);
    if (!d.isValid())
        return {};
    char text[24];
    const bool midnight = t == QTime(0, 0);
    if (d.year() < 0 || d.year() > 9999) {
        const int n = midnight ? std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day(), d.month(), d.year())
                               : std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(),
                                               d.year(), t.hour(), t.minute(), t.second());
        return QString::fromLatin1(text, n);
    }
    // dd/mm/yyyy[ hh:nn:ss] by hand: reports and exports write dates by the
    // million, and printf's parsing of its format was most of the cost.
    auto two = [](char* p, int v) {
        p[0] = char('0' + v / 10);
        p[1] = char('0' + v % 10);
    };
    two(text, d.day());
    text[2] = '/';
    two(text + 3, d.month());
    text[5] = '/';
    two(text + 6, d.year() / 100);
    two(text + 8, d.year() % 100);
    if (midnight)
        return QString::fromLatin1(text, 10);
    text[10] = ' ';
    two(text + 11, t.hour());
    text[13] = ':';
    two(text + 14, t.minute());
    text[16] = ':';
    two(text + 17, t.second());
    return QString::fromLatin1(text, 19);
}

QString formatNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("Nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (isWholeNumber(v))
        return integerText(static_cast<long long>(v));
    // Fifteen significant digits drop the binary noise (46.114, not
    // 46.113999999999997), written out without an exponent.
    const QString e = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde[+-]xx
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(at).remove(QLatin1Char('.'));
    const int exponent = e.mid(at + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int n = static_cast<int>(digits.size());
    QString s;
    // Whole numbers of 1e15 or more land here: 1e21 has digits "1", and 21 zeros are appended.
    if (exponent >= n - 1)
        s = digits + QString(exponent - (n - 1), QLatin1Char('0'));
    else if (exponent >= 0)
        s = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    else
        s = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    // The magnitude was formatted, so the sign is put back here.
    return v < 0 ? QLatin1Char('-') + s : s;
}

}  // namespace est30::db
