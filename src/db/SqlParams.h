#pragma once
// Finds the bind parameters of a statement: ":NAME" or ":1" outside string
// literals, quoted identifiers and comments. "::" is one literal colon and
// starts nothing; the text sent on has it as a single colon (switched-off
// optional blocks are comments whose colons were doubled for that reason).
#include <QString>
#include <QStringList>

namespace est30::db {

struct ParsedSql {
    QString text;             // parameters replaced by '?', "::" by ':'
    QStringList occurrences;  // parameter name of each '?', in order
    QStringList names;        // distinct names in order of first appearance (case-insensitive)
};

ParsedSql parseParameters(const QString& sql);

}  // namespace est30::db
