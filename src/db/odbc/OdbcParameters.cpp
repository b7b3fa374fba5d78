/*
 * Turns each value of a statement into a slot holding its C and SQL types, size, digits, buffer
 * and indicator, then binds every slot to the markers in order. The constructor fills the slots
 * once, and bind gives the driver pointers into them, so the slots must stay put and unchanged
 * until the statement has run. Timestamps convert between Julian days and ODBC's broken-down form
 * to the millisecond.
 */
#include "db/odbc/OdbcParameters.h"

#include "db/odbc/OdbcDiagnostics.h"

#include <limits>

namespace est30::db::odbc {

SQL_TIMESTAMP_STRUCT toTimestamp(double julianDay)
{
    const QDateTime dt = fromJulianDay(julianDay);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(dt.date().year());
    ts.month = static_cast<SQLUSMALLINT>(dt.date().month());
    ts.day = static_cast<SQLUSMALLINT>(dt.date().day());
    ts.hour = static_cast<SQLUSMALLINT>(dt.time().hour());
    ts.minute = static_cast<SQLUSMALLINT>(dt.time().minute());
    ts.second = static_cast<SQLUSMALLINT>(dt.time().second());
    // ODBC's fraction counts nanoseconds, so 250 ms becomes 250000000.
    ts.fraction = static_cast<SQLUINTEGER>(dt.time().msec()) * 1000000u;
    return ts;
}

double fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts)
{
    const QDate d(ts.year, ts.month, ts.day);
    // Back to milliseconds; any nanoseconds below a millisecond are dropped.
    const QTime t(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u));
    return toJulianDay(QDateTime(d, t, Qt::UTC));  // the server's wall clock, never a local zone's gap
}

OdbcParameters::OdbcParameters(const std::vector<Value>& values)
{
    slots_.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        Slot& s = slots_[i];
        switch (v.kind()) {
        case Value::Kind::Null:
            // A null keeps the slot's default character types and gets no data pointer; only the
            // indicator says there is no value.
            s.indicator = SQL_NULL_DATA;
            break;
        case Value::Kind::Integer:
            // Values that fit in 32 bits bind as INTEGER, larger ones as BIGINT; 3000000000, for
            // example, takes the BIGINT branch.
            if (v.rawInt() >= std::numeric_limits<SQLINTEGER>::min() && v.rawInt() <= std::numeric_limits<SQLINTEGER>::max()) {
                s.cType = SQL_C_SLONG;
                s.sqlType = SQL_INTEGER;
                s.columnSize = 10;
                s.int32 = static_cast<SQLINTEGER>(v.rawInt());
            } else {
                s.cType = SQL_C_SBIGINT;
                s.sqlType = SQL_BIGINT;
                s.columnSize = 19;
                s.int64 = v.rawInt();
            }
            break;
        case Value::Kind::Float:
            s.cType = SQL_C_DOUBLE;
            s.sqlType = SQL_DOUBLE;
            s.columnSize = 15;
            s.real = v.rawDouble();
            break;
        case Value::Kind::DateTime:
            s.cType = SQL_C_TYPE_TIMESTAMP;
            s.sqlType = SQL_TYPE_TIMESTAMP;
            s.stamp = toTimestamp(v.rawDouble());
            // With milliseconds the size is 23 with 3 fractional digits; a whole second gives 19
            // with none.
            s.columnSize = s.stamp.fraction ? 23 : 19;
            s.digits = s.stamp.fraction ? 3 : 0;
            break;
        case Value::Kind::Text: {
            const QString& t = v.textRef();
            s.cType = SQL_C_WCHAR;
            // The UTF-16 code units are copied as bytes. "abc" gives 6 bytes plus 2 terminator
            // bytes, an indicator of 6 and a size of 3 characters.
            s.bytes = QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
            s.bytes.append(2, '\0');  // room for a terminator some drivers read
            s.indicator = static_cast<SQLLEN>(t.size() * 2);
            // The size is at least 1, so an empty text is declared as one character while its
            // indicator stays 0.
            s.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(t.size(), 1));
            // Texts over 4000 characters bind as long text; blobs over 2000 bytes bind as long
            // binary.
            s.sqlType = t.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            break;
        }
        case Value::Kind::Blob:
            s.cType = SQL_C_BINARY;
            s.bytes = v.blobRef();
            s.indicator = static_cast<SQLLEN>(s.bytes.size());
            s.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(s.bytes.size(), 1));
            s.sqlType = s.bytes.size() > 2000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
            break;
        }
    }
}

void OdbcParameters::bind(SQLHSTMT stmt)
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        SQLPOINTER data = nullptr;
        SQLLEN length = 0;
        // Fixed-size types pass no buffer length. Text and blob pass the byte count of their
        // buffer, which for text includes the terminator.
        switch (s.cType) {
        case SQL_C_SLONG: data = &s.int32; break;
        case SQL_C_SBIGINT: data = &s.int64; break;
        case SQL_C_DOUBLE: data = &s.real; break;
        case SQL_C_TYPE_TIMESTAMP: data = &s.stamp; break;
        case SQL_C_WCHAR:
        case SQL_C_BINARY:
            data = s.bytes.data();
            length = static_cast<SQLLEN>(s.bytes.size());
            break;
        default: break;  // null
        }
        // Markers are numbered from 1. The driver keeps data and &s.indicator until execution, so
        // slots_ is never resized after construction.
        const SQLRETURN rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, s.cType, s.sqlType,
                                              s.columnSize, s.digits, data, length, &s.indicator);
        check(rc, SQL_HANDLE_STMT, stmt, QStringLiteral("Cannot bind parameter %1").arg(i + 1));
    }
}

}  // namespace est30::db::odbc
