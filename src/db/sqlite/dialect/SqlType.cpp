/*
 * Derives SqlType from a column's declared type and maps SqlType to the driver's FieldType.
 */
#include "db/sqlite/dialect/SqlType.h"

#include <QRegularExpression>

namespace est30::db::sqlite::dialect {

// The substring tests run in order and the first match wins. 'DATETIME' is Date, 'BIGINT' is an
// integer Number and 'VARCHAR2(40)' is Text. 'POINT' contains INT and so also becomes an integer
// Number. A declaration matching none of them stays Unknown.
SqlType SqlType::fromDeclared(const QString& declared, bool notNull)
{
    const QString d = declared.toUpper();
    SqlType t;
    t.notNull = notNull;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME"))) {
        t.base = Base::Date;
    } else if (d.contains(QLatin1String("INT"))) {
        t.base = Base::Number;
        t.integer = true;
    } else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB"))) {
        t.base = Base::Text;
    } else if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW"))) {
        t.base = Base::Blob;
    } else if (d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("REAL"))
               || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))) {
        t.base = Base::Number;
        // NUMBER(p) and NUMBER(p,0) hold whole numbers.
        static const QRegularExpression whole(QStringLiteral("^\\s*(NUMBER|NUMERIC|DECIMAL)\\s*\\(\\s*\\d+\\s*(,\\s*0\\s*)?\\)\\s*$"));
        t.integer = whole.match(d).hasMatch();
    }
    return t;
}

// Unknown and Null both map to FieldType::Unknown.
FieldType SqlType::fieldType() const
{
    switch (base) {
    case Base::Number: return integer ? FieldType::Integer : FieldType::Float;
    case Base::Text: return FieldType::String;
    case Base::Date: return FieldType::DateTime;
    case Base::Blob: return FieldType::Blob;
    case Base::Unknown:
    case Base::Null: break;
    }
    return FieldType::Unknown;
}

}  // namespace est30::db::sqlite::dialect
