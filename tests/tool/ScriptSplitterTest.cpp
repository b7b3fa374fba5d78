/*
 * Table tests for the script splitter: splitScript's statement texts, and splitScriptStatements'
 * line each statement starts on.
 */
#include "ScriptSplitter.h"

#include <gtest/gtest.h>

using est30::tool::splitScript;

// Plain statements lose their ';' and surrounding blanks, while blocks keep theirs up to END; and
// a '/' alone on a line ends a statement but is dropped. Comments stay in the text; a '/' that
// begins a line with more on it is division, not a separator.
TEST(ScriptSplitter, StatementsAndBlocks)
{
    struct Row {
        const char* name;
        QString script;
        QStringList expected;
    } rows[] = {
        {"two statements", "select 1 from dual; select 2 from dual;", {"select 1 from dual", "select 2 from dual"}},
        {"no final semicolon", "select 1 from dual", {"select 1 from dual"}},
        {"semicolon in literal", "select ';' from dual; select 2 from dual", {"select ';' from dual", "select 2 from dual"}},
        {"semicolon in comment", "select 1 /* ; */ from dual -- ;\n; x", {"select 1 /* ; */ from dual -- ;", "x"}},
        {"block runs to its END;", "BEGIN a; b; END; select 1 from dual;", {"BEGIN a; b; END;", "select 1 from dual"}},
        {"nested block", "begin begin a; end; b; end;", {"begin begin a; end; b; end;"}},
        {"slash line ends a block", "BEGIN\n  x;\nEND;\n/\nselect 1 from dual\n/\n", {"BEGIN\n  x;\nEND;", "select 1 from dual"}},
        {"blocks glued without blanks", "BEGIN  KRELO_FIS.PKG.zera;  DELETE X;END;", {"BEGIN  KRELO_FIS.PKG.zera;  DELETE X;END;"}},
        {"division is not a slash line", "select 4\n/ 2 from dual", {"select 4\n/ 2 from dual"}},
        {"empty pieces dropped", " ; ;\n", {}},
    };
    // A failing row is named in the message, so the others still run.
    for (const auto& r : rows)
        EXPECT_EQ(splitScript(r.script), r.expected) << r.name;
}

TEST(ScriptSplitter, EachStatementKnowsTheLineItStartsOn)
{
    // Lines count from 1; a statement starts on the line of its first non-blank character, a
    // leading comment included, and "\r\n" is one line break.
    struct Row {
        const char* name;
        QString script;
        QList<int> lines;
    } rows[] = {
        {"one per line", "a;\nb;\nc;", {1, 2, 3}},
        {"blank lines and indentation", "\n\n   a;\n\n\tb\n  continued;", {3, 5}},
        {"two on one line", "a; b;\nc;", {1, 1, 2}},
        {"a leading comment starts the statement", "a;\n-- why\nb;", {1, 2}},
        {"block and slash line", "BEGIN\n  x;\nEND;\n/\n\nselect 1\nfrom dual;", {1, 6}},
        {"lines inside literals and comments count", "select 'a\nb' from dual; /* c\nd */ e;\nf;", {1, 2, 4}},
        {"carriage returns", "a;\r\nb;\r\n", {1, 2}},
    };
    // Only each statement's line is compared, not its text.
    for (const auto& r : rows) {
        QList<int> lines;
        for (const auto& s : est30::tool::splitScriptStatements(r.script))
            lines << s.line;
        EXPECT_EQ(lines, r.lines) << r.name;
    }
}
