/*
 * Writes query results as CSV. writeCsvRows writes a header of field names, then walks the query
 * forward to Eof, building each row in one reused QString and streaming it out. Text goes through
 * appendField, which scans for the four characters that need quotes and only then calls csvField.
 * Each date-typed column gets its own DateTexts, which formats that column's dates. The stream is
 * checked every 4096 rows and once more at the end.
 */
#include "CsvRows.h"

#include "ToolOutput.h"
#include "db/DateTexts.h"
#include "db/Query.h"

#include <vector>

namespace est30::tool {

using namespace est30::db;

// Doubles each quote and wraps the whole field, so a"b becomes "a""b". Text without any of the
// four characters comes back unchanged.
QString csvField(const QString& s)
{
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
        QString q = s;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return s;
}

namespace {

void appendField(QString& line, const QString& text)
{
    // The four characters that need quotes all lie below '-'.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The range test comes first, so most characters cost a single comparison.
        if (u < u'-' && (u == u',' || u == u'"' || u == u'\n' || u == u'\r')) {
            line += csvField(text);
            return;
        }
    }
    line += text;
}

}  // namespace

void writeCsvRows(Query& q, QTextStream& out)
{
    const int n = q.FieldCount();
    QString line;
    for (int i = 0; i < n; ++i) {
        if (i)
            line += QLatin1Char(',');
        appendField(line, q.Fields(i).FieldName());
    }
    out << line << '\n';
    // Per column, resolved once: whether its numbers are dates (as AsString
    // reads them), and its own memory of formatted dates.
    std::vector<bool> isDate(static_cast<size_t>(n));
    // Column types are read once here, not again for every row.
    for (int i = 0; i < n; ++i) {
        const FieldType t = q.column(i).type;
        isDate[static_cast<size_t>(i)] = t == FieldType::Date || t == FieldType::DateTime;
    }
    std::vector<DateTexts> dates(static_cast<size_t>(n));
    uint64_t rows = 0;
    for (; !q.Eof(); q.Next()) {
        line.clear();
        for (int i = 0; i < n; ++i) {
            if (i)
                line += QLatin1Char(',');
            const Value& v = q.current(i);
            switch (v.kind()) {
            case Value::Kind::Null: break;
            case Value::Kind::Blob: line += QStringLiteral("<BLOB %1 bytes>").arg(v.blobRef().size()); break;
            case Value::Kind::Text: appendField(line, v.textRef()); break;
            case Value::Kind::DateTime: line += dates[static_cast<size_t>(i)].text(v.rawDouble()); break;
            case Value::Kind::Float:
            case Value::Kind::Integer:
                if (isDate[static_cast<size_t>(i)]) {
                    line += dates[static_cast<size_t>(i)].text(v.asDouble());
                    break;
                }
                v.appendText(line);  // digits, '.', '-' or a word: never quoted
                break;
            default: appendField(line, v.asText()); break;
            }
        }
        line += QLatin1Char('\n');
        out << line;
        // The count is tested after it is raised, so the first check comes after row 4096 (4096 &
        // 4095 is 0) and then every 4096 rows.
        if ((++rows & 4095) == 0)
            checkOutput(out, false);  // a full disk ends the run, not after a million more rows
    }
    checkOutput(out, true);
}

}  // namespace est30::tool
