#pragma once
// A value as it travels between the module and the server: null, integer,
// float, text, date-time or blob. Date-times are Julian day numbers with a
// fraction, the same number the embedded database stores.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace est30::db {

enum class FieldType { Unknown, String, Integer, Float, Date, DateTime, Blob };

QString fieldTypeName(FieldType t);

class Value {
public:
    enum class Kind { Null, Integer, Float, Text, DateTime, Blob };

    Value() = default;
    static Value null() { return {}; }
    static Value integer(int64_t v);
    static Value real(double v);
    static Value text(const QString& v);
    static Value dateTime(double julianDay);
    static Value dateTime(const QDateTime& dt);
    static Value date(const QDate& d);
    static Value blob(const QByteArray& v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    int64_t asInt64() const;      // throws DbError when the text is not a number or beyond 64 bits
    double asDouble() const;      // idem
    QString asText() const;       // dates as dd/mm/yyyy[ hh:nn:ss]; numbers without trailing zeros
    void appendText(QString& out) const;  // asText() added to out, a whole number without a string of its own
    double asJulianDay() const;   // throws DbError when not convertible
    QDateTime asQDateTime() const;
    QByteArray asBlob() const;

    const QString& textRef() const { return text_; }
    const QByteArray& blobRef() const { return blob_; }
    double rawDouble() const { return real_; }
    int64_t rawInt() const { return int_; }

    bool operator==(const Value& o) const;

private:
    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    double real_ = 0;
    QString text_;
    QByteArray blob_;
};

// Oracle's dates as the module keeps them: 01/01/0001 00:00:00 to
// 31/12/9999 23:59:59 (to the second). Not finite or beyond: false.
bool isOracleDate(double julianDay);

// Julian day numbers <-> Qt date-times (local wall-clock time, no zone shift).
double toJulianDay(const QDateTime& dt);
double toJulianDay(const QDate& d);
QDateTime fromJulianDay(double jd);
// The calendar date and time of day, to the second, of a day number; no
// zone is consulted (a local QDateTime would read the zone files each time).
// A day number outside isOracleDate gives an invalid date and time.
void splitJulianDay(double jd, QDate& date, QTime& time);
// Whole seconds, so stored values compare exactly after a round trip.
double roundToSecond(double jd);
// dd/mm/yyyy, with " hh:nn:ss" when the time of day is not midnight; empty
// for a day number outside isOracleDate.
QString formatDateTime(double jd);
// A number as the module shows it: 12 (not 12.0), 12.5, 0.5; '.' as separator;
// fifteen significant digits, so 1E21 is 1000000000000000000000 without
// binary noise; infinities and NaN as Oracle writes them (Inf, -Inf, Nan).
QString formatNumber(double v);

}  // namespace est30::db
