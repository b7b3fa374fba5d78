/*
 * Checks parseParameters, which rewrites the colon placeholders in an SQL text as positional '?'
 * marks and reports the name behind each mark. Each Case row holds an input, the text expected to
 * reach the server, the name for each '?' in order, and the distinct names. The parameterized
 * suite runs once per row, named after the row's label. The rows cover quoted literals, quoted
 * identifiers and comments, where a colon is left alone, and the assignment and lone-colon forms,
 * which are not parameters.
 */
#include "db/SqlParams.h"

#include <gtest/gtest.h>

using est30::db::parseParameters;

namespace {

// Lists are written comma-separated, so an empty string stands for no parameters at all.
struct Case {
    const char* name;
    const char* sql;
    const char* text;         // what goes to the server
    const char* occurrences;  // names per '?', comma-separated
    const char* names;        // distinct names
};

// The repeated-name row gives two '?' marks but one distinct name, spelled as first written, so
// names match without regard to case; a doubled colon becomes a single colon both inside a comment
// and outside one.
const Case cases[] = {
    {"named", "select * from t where a = :A and b=:b_2", "select * from t where a = ? and b=?", "A,b_2", "A,b_2"},
    {"numbered", "select krelo.pkg_erro.mensagem_erro(:1) mensagem from dual",
     "select krelo.pkg_erro.mensagem_erro(?) mensagem from dual", "1", "1"},
    {"repeated name is one parameter", "x = DECODE(:C, 0, y, :c)", "x = DECODE(?, 0, y, ?)", "C,c", "C"},
    {"literal", "where a = ':NOT' and b = :P", "where a = ':NOT' and b = ?", "P", "P"},
    {"doubled quote in literal", "where a = 'it''s :X' and b = :P", "where a = 'it''s :X' and b = ?", "P", "P"},
    {"quoted identifier", "select \"a:b\" from t where c = :P", "select \"a:b\" from t where c = ?", "P", "P"},
    {"line comment", "select 1 -- :NOT\nfrom t where c = :P", "select 1 -- :NOT\nfrom t where c = ?", "P", "P"},
    {"block comment", "select /* :NOT */ 1 from t where c = :P", "select /* :NOT */ 1 from t where c = ?", "P", "P"},
    {"switched-off block", "/*P_CAMARA(R) AND LE.ID_CAMARA = ::ID_CAMARA P_CAMARA(R)*/ AND x = :Y",
     "/*P_CAMARA(R) AND LE.ID_CAMARA = :ID_CAMARA P_CAMARA(R)*/ AND x = ?", "Y", "Y"},
    {"doubled colon outside comment", "select a::b from t", "select a:b from t", "", ""},
    {"assignment is not a parameter", "BEGIN x := 1; END;", "BEGIN x := 1; END;", "", ""},
    {"lone colon at end", "select 1 from t :", "select 1 from t :", "", ""},
    {"unterminated comment", "select 1 /* :A", "select 1 /* :A", "", ""},
};

// An empty text must give an empty list, because splitting an empty QString would give one empty
// element.
QStringList split(const char* s)
{
    const QString t = QString::fromUtf8(s);
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char(','));
}

class SqlParams : public ::testing::TestWithParam<Case> {};

TEST_P(SqlParams, ParsesLikeTheOriginalEngine)
{
    const Case& c = GetParam();
    const auto p = parseParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.text.toStdString(), c.text);
    EXPECT_EQ(p.occurrences, split(c.occurrences));
    EXPECT_EQ(p.names, split(c.names));
}

// gtest accepts only letters, digits and '_' in a test name, so each other character of the label
// becomes '_'; for example "lone colon at end" becomes "lone_colon_at_end".
INSTANTIATE_TEST_SUITE_P(Cases, SqlParams, ::testing::ValuesIn(cases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 127.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

}  // namespace
