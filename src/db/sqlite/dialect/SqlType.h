#pragma once
// What the rewriter knows of an expression's Oracle type: enough to convert
// the way Oracle converts implicitly, and to tell the driver what a computed
// column holds.
#include "db/Value.h"

#include <QString>

namespace est30::db::sqlite::dialect {

struct SqlType {
    enum class Base : unsigned char { Unknown, Null, Number, Text, Date, Blob };
    Base base = Base::Unknown;
    bool integer = false;  // a number stored as an integer (INTEGER column, COUNT, LENGTH...)
    bool notNull = false;

    static SqlType of(Base b, bool integer = false, bool notNull = false)
    {
        SqlType t;
        t.base = b;
        t.integer = integer;
        t.notNull = notNull;
        return t;
    }
    // From a column's declared type (DATE, INTEGER, NUMBER(10), VARCHAR2(40)...).
    static SqlType fromDeclared(const QString& declared, bool notNull);

    bool isNumber() const { return base == Base::Number; }
    bool isDate() const { return base == Base::Date; }
    bool isText() const { return base == Base::Text; }
    bool isNull() const { return base == Base::Null; }
    FieldType fieldType() const;
};

}  // namespace est30::db::sqlite::dialect
