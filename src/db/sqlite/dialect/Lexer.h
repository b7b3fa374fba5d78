#pragma once
// Splits Oracle SQL into tokens. Comments vanish; '?' parameters are numbered
// in the order they appear, so the rewritten text can name them ?N whatever it
// moves around.
#include <QString>
#include <vector>

namespace est30::db::sqlite::dialect {

enum class Tok { End, Ident, QuotedIdent, String, Number, Param, Symbol, OuterMark };

struct Token {
    Tok kind = Tok::End;
    // Ident: upper case; QuotedIdent: as written, without the quotes;
    // String: the value with '' undone; Number: as written; Symbol: the symbol.
    QString text;
    int begin = 0;  // offsets into the source text
    int end = 0;
    int param = 0;  // Param: 1-based ordinal

    bool isSymbol(const char* s) const { return kind == Tok::Symbol && text == QLatin1String(s); }
    bool isWord(const char* w) const { return kind == Tok::Ident && text == QLatin1String(w); }
};

// Throws DbError for an unterminated literal or comment and for characters
// Oracle would refuse.
std::vector<Token> tokenize(const QString& sql);

}  // namespace est30::db::sqlite::dialect
