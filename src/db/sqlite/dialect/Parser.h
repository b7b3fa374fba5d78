#pragma once
// Recursive-descent parser for the Oracle subset the module uses. Anything
// else fails with Oracle's own error for malformed SQL, or with a sentence
// naming the construct the embedded database does not run.
#include "db/sqlite/dialect/Ast.h"
#include "db/sqlite/dialect/Lexer.h"

namespace est30::db::sqlite::dialect {

// How deep expressions, queries and blocks may nest; deeper text is refused.
inline constexpr int kMaxNesting = 400;

class Parser {
public:
    explicit Parser(const QString& sql);

    // One statement or anonymous block; a trailing ';' is allowed.
    Statement parseStatement();

private:
    // Token stream
    const Token& peek(int k = 0) const;
    const Token& next();
    bool atEnd() const { return peek().kind == Tok::End; }
    bool acceptWord(const char* w);
    bool acceptSymbol(const char* s);
    void expectWord(const char* w);
    void expectSymbol(const char* s);
    int lastEnd() const;
    [[noreturn]] void failHere() const;

    // Statements and queries (Parser.cpp)
    Statement parseDml();
    Statement parseBlock();
    Statement parseSetRole();
    Statement parseTransaction();
    Statement parseBlockStatement();
    QueryPtr parseQuery();
    SelectCore parseCore();
    void parseSelectList(SelectCore& core);
    FromItem parseFromItem();
    TableRef parseTableRef(bool allowAlias);
    std::vector<OrderItem> parseOrderBy();
    std::vector<Ident> parseDottedName();
    bool atAlias() const;
    Ident parseIdent();
    void rejectUnsupportedClause() const;

    // Expressions (ExprParser.cpp)
    ExprPtr parseExpr();
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parsePredicate();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseNameOrCall();
    ExprPtr parseCase(int begin);
    void parseCallArguments(Expr& call);
    std::shared_ptr<WindowSpec> parseWindow();
    ExprPtr finish(ExprPtr e, int begin) const;

    QString sql_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;  // nesting of expressions and queries

    struct Nesting {
        explicit Nesting(int& depth);
        Nesting(Nesting&& o) noexcept : depth_(o.depth_) { o.moved_ = true; }
        Nesting(const Nesting&) = delete;
        ~Nesting()
        {
            if (!moved_)
                --depth_;
        }
        int& depth_;
        bool moved_ = false;
    };
};

// Words that end an expression or a FROM item and so cannot be a bare alias.
bool isReservedWord(const QString& upper);

}  // namespace est30::db::sqlite::dialect
