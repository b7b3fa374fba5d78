/*
 * Turns one SQL text into a Statement by recursive descent over a token vector built once in the
 * constructor. peek, next and the accept and expect helpers move a cursor over that vector. Every
 * failure leaves through oraError with an Oracle error number, or through unsupported with the
 * name of the construct. parseStatement picks a path from the first token (query,
 * INSERT/UPDATE/DELETE, anonymous block, SET ROLE or transaction control), then allows one
 * trailing ';' and requires the end of input. Blocks, like queries, hold a Nesting guard on depth_
 * while they parse.
 */
#include "db/sqlite/dialect/Parser.h"

#include "db/sqlite/dialect/Errors.h"

#include <QRegularExpression>
#include <QSet>

namespace est30::db::sqlite::dialect {

// Exact, case-sensitive lookup in a set of upper-case words, so only upper-case text can match.
// atAlias and parseTableRef use it to keep keywords from being taken as aliases or table names.
bool isReservedWord(const QString& w)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),      QStringLiteral("WHERE"),   QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),   QStringLiteral("HAVING"),    QStringLiteral("UNION"),   QStringLiteral("INTERSECT"),
        QStringLiteral("MINUS"),   QStringLiteral("EXCEPT"),    QStringLiteral("CONNECT"), QStringLiteral("START"),
        QStringLiteral("JOIN"),    QStringLiteral("INNER"),     QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),    QStringLiteral("CROSS"),     QStringLiteral("NATURAL"), QStringLiteral("ON"),
        QStringLiteral("USING"),   QStringLiteral("AS"),        QStringLiteral("AND"),     QStringLiteral("OR"),
        QStringLiteral("NOT"),     QStringLiteral("IN"),        QStringLiteral("IS"),      QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("NULL"),      QStringLiteral("CASE"),    QStringLiteral("WHEN"),
        QStringLiteral("THEN"),    QStringLiteral("ELSE"),      QStringLiteral("END"),     QStringLiteral("FOR"),
        QStringLiteral("WITH"),    QStringLiteral("INTO"),      QStringLiteral("VALUES"),  QStringLiteral("SET"),
        QStringLiteral("FETCH"),   QStringLiteral("OFFSET"),    QStringLiteral("PIVOT"),   QStringLiteral("UNPIVOT"),
        QStringLiteral("MODEL"),   QStringLiteral("RETURNING"), QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
        QStringLiteral("UNIQUE"),  QStringLiteral("PRIOR"),     QStringLiteral("EXISTS"),  QStringLiteral("BY"),
        QStringLiteral("ASC"),     QStringLiteral("DESC"),      QStringLiteral("ANY"),     QStringLiteral("SOME"),
        QStringLiteral("ESCAPE"),  QStringLiteral("OVER"),      QStringLiteral("NULLS"),   QStringLiteral("LOG"),
    };
    return words.contains(w);
}

// The whole text is tokenized at once. peek reads anything past the end as the last token, and
// atEnd treats that token as the end only when its kind is Tok::End.
Parser::Parser(const QString& sql) : sql_(sql), tokens_(tokenize(sql)) {}

const Token& Parser::peek(int k) const
{
    const size_t i = pos_ + static_cast<size_t>(k);
    // k counts tokens ahead of the cursor. Any index beyond the vector yields the last token, so
    // lookahead near the end never reads out of range.
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

// Returns the current token and advances, but never past the last token. At the end, each call
// keeps returning that same final token, so loops must test atEnd rather than wait for next to
// stop.
const Token& Parser::next()
{
    const Token& t = peek();
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return t;
}

// Consumes the current token only when it is the given word; otherwise the cursor stays put, as in
// acceptSymbol.
bool Parser::acceptWord(const char* w)
{
    if (!peek().isWord(w))
        return false;
    next();
    return true;
}

bool Parser::acceptSymbol(const char* s)
{
    if (!peek().isSymbol(s))
        return false;
    next();
    return true;
}

// The failure is 921 when the input has run out and 905 otherwise.
void Parser::expectWord(const char* w)
{
    if (!acceptWord(w)) {
        if (atEnd())
            oraError(921, QStringLiteral("unexpected end of SQL command"));
        oraError(905, QStringLiteral("missing keyword"));
    }
}

// The error depends on what was expected: 907 for ')', 906 for '(', failHere's 921 or 933 for ';'
// and '=', and 917 for anything else, such as ','.
void Parser::expectSymbol(const char* s)
{
    if (acceptSymbol(s))
        return;
    if (QLatin1String(s) == QLatin1String(")"))
        oraError(907, QStringLiteral("missing right parenthesis"));
    if (QLatin1String(s) == QLatin1String("("))
        oraError(906, QStringLiteral("missing left parenthesis"));
    if (QLatin1String(s) == QLatin1String(";") || QLatin1String(s) == QLatin1String("="))
        failHere();
    oraError(917, QStringLiteral("missing comma"));
}

// The offset where the last consumed token ends, or 0 before anything is consumed. It is used to
// cut raw text out of sql_ and to mark where select items end.
int Parser::lastEnd() const
{
    return pos_ == 0 ? 0 : tokens_[pos_ - 1].end;
}

// 921 when the input ran out, 933 when tokens remain.
void Parser::failHere() const
{
    if (atEnd())
        oraError(921, QStringLiteral("unexpected end of SQL command"));
    oraError(933, QStringLiteral("SQL command not properly ended"));
}

Statement Parser::parseStatement()
{
    Statement st;
    const Token& t = peek();
    // A leading '(' starts a parenthesised query.
    if (t.isWord("SELECT") || t.isWord("WITH") || t.isSymbol("(")) {
        st.kind = Statement::Kind::Query;
        st.query = parseQuery();
    } else if (t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE")) {
        st = parseDml();
    } else if (t.isWord("BEGIN")) {
        // A block may be followed by ';' and then '/', each optional, and the shared tail below
        // accepts one more ';'.
        st = parseBlock();
        acceptSymbol(";");
        acceptSymbol("/");
    } else if (t.isWord("DECLARE")) {
        unsupported(QStringLiteral("DECLARE section in an anonymous block"));
    } else if (t.isWord("SET") && peek(1).isWord("ROLE")) {
        // These two return at once because they check the end of input themselves.
        return parseSetRole();
    } else if (t.isWord("COMMIT") || t.isWord("ROLLBACK") || t.isWord("SAVEPOINT")) {
        return parseTransaction();
    } else if (t.kind == Tok::Ident) {
        static const QSet<QString> statements = {
            QStringLiteral("MERGE"),  QStringLiteral("CREATE"),   QStringLiteral("ALTER"),    QStringLiteral("DROP"),
            QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),   QStringLiteral("LOCK"),  QStringLiteral("CALL"),
            QStringLiteral("EXPLAIN"), QStringLiteral("RENAME"),  QStringLiteral("COMMENT"),  QStringLiteral("ANALYZE"),
            QStringLiteral("SET"),    QStringLiteral("EXECUTE"),  QStringLiteral("EXEC"),     QStringLiteral("FLASHBACK"),
            QStringLiteral("PURGE"),  QStringLiteral("AUDIT"),    QStringLiteral("NOAUDIT"),  QStringLiteral("UPSERT"),
        };
        if (statements.contains(t.text))
            unsupported(QStringLiteral("%1 statement").arg(t.text));
        oraError(900, QStringLiteral("invalid SQL statement"));
    } else if (t.kind == Tok::End) {
        oraError(900, QStringLiteral("invalid SQL statement"));
    } else {
        oraError(900, QStringLiteral("invalid SQL statement"));
    }
    acceptSymbol(";");
    // Leftover tokens are first checked for a clause that can be named, such as CONNECT BY or
    // RETURNING. Only if none is found is the generic 933 or 921 raised.
    if (!atEnd()) {
        rejectUnsupportedClause();
        failHere();
    }
    return st;
}

// Looks only at the current token and the one after it, and returns normally when none of the
// listed clauses starts there. Each caller then goes on with its own error or continues parsing.
void Parser::rejectUnsupportedClause() const
{
    const Token& t = peek();
    if ((t.isWord("CONNECT") && peek(1).isWord("BY")) || (t.isWord("START") && peek(1).isWord("WITH")))
        unsupported(QStringLiteral("CONNECT BY"));
    if (t.isWord("PIVOT") || t.isWord("UNPIVOT") || t.isWord("MODEL"))
        unsupported(t.text);
    if (t.isWord("FOR") && peek(1).isWord("UPDATE"))
        unsupported(QStringLiteral("SELECT ... FOR UPDATE"));
    if (t.isWord("RETURNING"))
        unsupported(QStringLiteral("RETURNING clause"));
    if (t.isWord("LOG") && peek(1).isWord("ERRORS"))
        unsupported(QStringLiteral("LOG ERRORS clause"));
}

Statement Parser::parseSetRole()
{
    // SET ROLE name [IDENTIFIED BY password]. Nothing of the text is quoted in
    // an error here: it holds a password.
    next();  // SET
    next();  // ROLE
    Statement st;
    st.kind = Statement::Kind::SetRole;
    const Token& role = next();
    // NONE and ALL are refused by name. Any other bare or quoted word is taken as the role, and
    // anything else, end of input included, fails with 1937.
    if (role.kind == Tok::Ident) {
        if (role.text == QLatin1String("NONE") || role.text == QLatin1String("ALL"))
            unsupported(QStringLiteral("SET ROLE %1").arg(role.text));
        st.role = role.text;
    } else if (role.kind == Tok::QuotedIdent) {
        st.role = role.text;
    } else {
        oraError(1937, QStringLiteral("missing or invalid role name"));
    }
    if (acceptWord("IDENTIFIED")) {
        if (!acceptWord("BY"))
            oraError(905, QStringLiteral("missing keyword"));
        if (atEnd())
            oraError(988, QStringLiteral("missing or invalid password(s)"));
        // The password runs to the end of the statement, as written.
        const int from = peek().begin;
        // The loop stops at ';' or the end. The password is then cut from sql_ between the first
        // token's start and the last consumed token's end, so its inner spacing stays as written.
        while (!atEnd() && !peek().isSymbol(";"))
            next();
        QString pw = sql_.mid(from, lastEnd() - from).trimmed();
        // A value wrapped in double quotes loses just those two characters. An unquoted value must
        // be non-empty and free of whitespace, or 988 follows.
        if (pw.size() >= 2 && pw.startsWith(u'"') && pw.endsWith(u'"'))
            pw = pw.mid(1, pw.size() - 2);
        else if (pw.contains(QRegularExpression(QStringLiteral("\\s"))) || pw.isEmpty())
            oraError(988, QStringLiteral("missing or invalid password(s)"));
        st.password = pw;
    }
    // Any token left after the optional ';' fails with 933.
    acceptSymbol(";");
    if (!atEnd())
        oraError(933, QStringLiteral("SQL command not properly ended"));
    return st;
}

Statement Parser::parseTransaction()
{
    // COMMIT [WORK]; ROLLBACK [WORK] [TO [SAVEPOINT] name]; SAVEPOINT name.
    Statement st;
    st.kind = Statement::Kind::Transaction;
    // The verb is the consumed first word: COMMIT, ROLLBACK or SAVEPOINT, as parseStatement
    // checked.
    const QString word = next().text;
    if (word == QLatin1String("SAVEPOINT")) {
        st.verb = word;
        st.savepoint = parseIdent();
    } else {
        // WORK is optional for COMMIT and ROLLBACK. Both ROLLBACK WORK TO SAVEPOINT s and ROLLBACK
        // TO s give the verb ROLLBACK TO with savepoint s.
        acceptWord("WORK");
        st.verb = word;
        if (word == QLatin1String("ROLLBACK") && acceptWord("TO")) {
            acceptWord("SAVEPOINT");
            st.verb = QStringLiteral("ROLLBACK TO");
            st.savepoint = parseIdent();
        } else if (peek().isWord("COMMENT") || peek().isWord("FORCE") || peek().isWord("WRITE")) {
            unsupported(QStringLiteral("%1 %2").arg(word, peek().text));
        }
    }
    acceptSymbol(";");
    if (!atEnd())
        failHere();
    return st;
}

Statement Parser::parseDml()
{
    Statement st;
    // The final else consumes its first token unchecked, so callers enter only at INSERT, UPDATE
    // or DELETE.
    if (acceptWord("INSERT")) {
        st.kind = Statement::Kind::Insert;
        if (peek().isWord("ALL") || peek().isWord("FIRST"))
            unsupported(QStringLiteral("multi-table INSERT"));
        expectWord("INTO");
        st.target = parseTableRef(true);
        // A '(' opens a column list unless a query starts inside it. INSERT INTO t (a, b) ...
        // reads columns, while INSERT INTO t (SELECT ...) reads a query source.
        if (peek().isSymbol("(") && !peek(1).isWord("SELECT") && !peek(1).isWord("WITH")) {
            next();
            // A qualified column such as t.a keeps only its last part.
            do
                st.columns.push_back(parseDottedName().back());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do
                st.values.push_back(parseExpr());
            while (acceptSymbol(","));
            expectSymbol(")");
        } else if (peek().isWord("SELECT") || peek().isWord("WITH") || peek().isSymbol("(")) {
            st.query = parseQuery();
        } else {
            oraError(926, QStringLiteral("missing VALUES keyword"));
        }
    } else if (acceptWord("UPDATE")) {
        st.kind = Statement::Kind::Update;
        st.target = parseTableRef(true);
        expectWord("SET");
        do {
            if (peek().isSymbol("("))
                unsupported(QStringLiteral("UPDATE ... SET (columns) = (query)"));
            // As with INSERT columns, only the last part of a dotted name is kept.
            const Ident column = parseDottedName().back();
            expectSymbol("=");
            st.sets.emplace_back(column, parseExpr());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            st.where = parseExpr();
    } else {
        next();  // DELETE
        st.kind = Statement::Kind::Delete;
        // FROM is optional after DELETE.
        acceptWord("FROM");
        st.target = parseTableRef(true);
        if (acceptWord("WHERE"))
            st.where = parseExpr();
    }
    // An inline view as target is refused only after the whole statement has been read.
    if (st.target.subquery)
        unsupported(QStringLiteral("DML on an inline view"));
    rejectUnsupportedClause();
    return st;
}

Statement Parser::parseBlock()
{
    // The guard counts this block into depth_ for as long as it parses, so nested blocks add up.
    const Nesting nesting(depth_);
    expectWord("BEGIN");
    Statement st;
    st.kind = Statement::Kind::Block;
    while (!peek().isWord("END")) {
        if (atEnd())
            oraError(6550, QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
        if (peek().isWord("EXCEPTION"))
            unsupported(QStringLiteral("EXCEPTION handler in a block"));
        // A nested block's statements are spliced into this body in order, and NULL statements
        // vanish. BEGIN NULL; BEGIN x; END; END; gives a body of just x.
        Statement inner = parseBlockStatement();
        if (inner.kind == Statement::Kind::Block) {
            for (Statement& s : inner.body)
                st.body.push_back(std::move(s));
        } else if (inner.kind != Statement::Kind::Null) {
            st.body.push_back(std::move(inner));
        }
        // Every statement, a nested block's END included, must end with ';'.
        if (!acceptSymbol(";"))
            oraError(6550, QStringLiteral("PLS-00103: Encountered an unexpected symbol; expected \";\""));
    }
    next();  // END
    // An identifier after END is taken as the block's label. The ';' after it is left for the
    // caller.
    if (peek().kind == Tok::Ident && !peek().isSymbol(";"))
        next();  // END label
    return st;
}

Statement Parser::parseBlockStatement()
{
    const Token& t = peek();
    Statement st;
    // NULL, a nested block and DML are handled first. Known PL/SQL statement words are then
    // refused by name, and any other identifier starts a procedure call.
    if (acceptWord("NULL")) {
        st.kind = Statement::Kind::Null;
        return st;
    }
    if (t.isWord("BEGIN")) {
        return parseBlock();
    }
    if (t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE"))
        return parseDml();
    if (t.isWord("SELECT"))
        unsupported(QStringLiteral("SELECT INTO inside a block"));
    static const QSet<QString> plsql = {
        QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("IF"),
        QStringLiteral("LOOP"),   QStringLiteral("FOR"),      QStringLiteral("WHILE"),     QStringLiteral("DECLARE"),
        QStringLiteral("RAISE"),  QStringLiteral("RETURN"),   QStringLiteral("EXECUTE"),   QStringLiteral("GOTO"),
        QStringLiteral("CASE"),   QStringLiteral("EXIT"),     QStringLiteral("OPEN"),      QStringLiteral("CLOSE"),
        QStringLiteral("FETCH"),  QStringLiteral("MERGE"),    QStringLiteral("FORALL"),    QStringLiteral("PIPE"),
    };
    if (t.kind == Tok::Ident && plsql.contains(t.text))
        unsupported(QStringLiteral("%1 inside a block").arg(t.text));
    if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent)
        oraError(6550, QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
    st.kind = Statement::Kind::Call;
    // The call is read as a name-or-call expression. An assignment target reads the same way, so
    // ':=' is detected only after it.
    st.call = parseNameOrCall();
    if (peek().isSymbol(":="))
        unsupported(QStringLiteral("assignment inside a block"));
    return st;
}

// A '.' is consumed only when an identifier follows it. So s.t.c gives three parts, while in t.*
// the '.' and '*' stay for the caller.
std::vector<Ident> Parser::parseDottedName()
{
    std::vector<Ident> parts;
    parts.push_back(parseIdent());
    while (peek().isSymbol(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
        next();
        parts.push_back(parseIdent());
    }
    return parts;
}

// A quoted identifier can always be an alias, a bare word only when it is not reserved. So in FROM
// t WHERE ..., WHERE is not taken as t's alias.
bool Parser::atAlias() const
{
    const Token& t = peek();
    return t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !isReservedWord(t.text));
}

// The second field records whether the identifier was quoted.
Ident Parser::parseIdent()
{
    const Token& t = peek();
    if (t.kind == Tok::Ident) {
        next();
        return {t.text, false};
    }
    if (t.kind == Tok::QuotedIdent) {
        next();
        return {t.text, true};
    }
    // Any other token, such as a number or a symbol, fails with 904.
    if (atEnd())
        oraError(921, QStringLiteral("unexpected end of SQL command"));
    oraError(904, QStringLiteral("invalid identifier"));
}

}  // namespace est30::db::sqlite::dialect
