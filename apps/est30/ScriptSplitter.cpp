/*
 * Splits an SQL script into statements, each with its starting line, in one pass over the
 * characters. Quotes and comments are copied whole, so nothing inside them ends a statement.
 * Outside them a ';' ends a plain statement, while a statement starting with BEGIN or DECLARE is a
 * block that ends only when its BEGIN/END; depth returns to zero. flush trims and stores the
 * collected text and resets the block state.
 */
#include "ScriptSplitter.h"

#include <QRegularExpression>

namespace est30::tool {

namespace {

// True when word is at i, in any case, and stands alone. A letter, digit or '_' on either side, or
// a '.' before it, rejects it, so BEGINS, my_end and pkg.begin do not count.
bool wordAt(const QString& s, int i, const char* word)
{
    const int n = static_cast<int>(qstrlen(word));
    if (i + n > s.size() || s.mid(i, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
        return false;
    const bool before = i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == QLatin1Char('_') || s[i - 1] == QLatin1Char('.'));
    const bool after = i + n >= s.size() || !(s[i + n].isLetterOrNumber() || s[i + n] == QLatin1Char('_'));
    return before && after;
}

}  // namespace

QList<ScriptStatement> splitScriptStatements(const QString& script)
{
    QList<ScriptStatement> out;
    QString current;
    int depth = 0;        // BEGIN ... END nesting of the block being read
    bool block = false;   // the current statement is an anonymous block
    bool lineStart = true;
    int start = -1;       // offset of the current statement's first visible character
    int counted = 0;      // line breaks before offset countedTo
    int countedTo = 0;
    // Counts line breaks from where the last call stopped. This works because each stored
    // statement starts later than the one before.
    auto lineOf = [&](int offset) {
        for (; countedTo < offset; ++countedTo)
            if (script[countedTo] == QLatin1Char('\n'))
                ++counted;
        return counted + 1;
    };
    auto flush = [&]() {
        const QString t = current.trimmed();
        if (!t.isEmpty())
            out.append({t, lineOf(start)});
        current.clear();
        depth = 0;
        block = false;
        start = -1;
    };
    const int n = static_cast<int>(script.size());
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (lineStart) {
            // A line with only '/' ends whatever is open.
            int j = i;
            while (j < n && (script[j] == QLatin1Char(' ') || script[j] == QLatin1Char('\t')))
                ++j;
            if (j < n && script[j] == QLatin1Char('/')) {
                int k = j + 1;
                while (k < n && (script[k] == QLatin1Char(' ') || script[k] == QLatin1Char('\t') || script[k] == QLatin1Char('\r')))
                    ++k;
                // The newline is skipped along with the slash, so the next statement starts on the
                // following line.
                if (k >= n || script[k] == QLatin1Char('\n')) {
                    flush();
                    i = k + 1;
                    lineStart = true;
                    continue;
                }
            }
        }
        lineStart = false;
        if (start < 0 && !c.isSpace())
            start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote is an escaped quote, as in 'it''s'. A quote that is never
                    // closed runs to the end of the script.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            // The newline is left in place, so the next pass sets lineStart for the following
            // line.
            current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (current.trimmed().isEmpty() && (wordAt(script, i, "BEGIN") || wordAt(script, i, "DECLARE")))
            block = true;
        // DECLARE marks the block but adds no depth; its BEGIN does. So DECLARE x NUMBER; BEGIN
        // NULL; END; goes to depth 1 and ends at END;, back at 0.
        if (block && wordAt(script, i, "BEGIN"))
            ++depth;
        if (block && wordAt(script, i, "END")) {
            // END; closes one level; END IF / END LOOP do not.
            int j = i + 3;
            while (j < n && script[j].isSpace())
                ++j;
            if (j < n && script[j] == QLatin1Char(';')) {
                current += script.mid(i, j + 1 - i);
                i = j + 1;
                // The test is <= 0, so an END; met before any counted BEGIN also ends the block.
                if (--depth <= 0)
                    flush();
                continue;
            }
        }
        // The ';' itself is dropped, not copied into the statement's text.
        if (c == QLatin1Char(';') && !block) {
            flush();
            ++i;
            continue;
        }
        if (c == QLatin1Char('\n'))
            lineStart = true;
        current += c;
        ++i;
    }
    // Stores a last statement that has no closing ';'.
    flush();
    return out;
}

QStringList splitScript(const QString& script)
{
    QStringList out;
    for (const ScriptStatement& s : splitScriptStatements(script))
        out << s.text;
    return out;
}

}  // namespace est30::tool
