// Expressions of the Oracle subset: Oracle's precedence, where || binds like
// + and -, and comparisons do not chain.
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/Parser.h"

#include <QSet>

namespace est30::db::sqlite::dialect {

namespace {

ExprPtr node(Expr::Kind kind)
{
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    return e;
}

// Only SELECT or WITH after an opening parenthesis starts a subquery.
bool isQueryStart(const Token& t)
{
    return t.isWord("SELECT") || t.isWord("WITH");
}

}  // namespace

// Spans run from the offset the caller took before parsing to the end of the last token consumed.
ExprPtr Parser::finish(ExprPtr e, int begin) const
{
    e->begin = begin;
    e->end = lastEnd();
    return e;
}

Parser::Nesting::Nesting(int& depth) : depth_(depth)
{
    // Every path that recurses (expressions, queries, NOT chains, blocks) holds
    // one of these per level, so hostile text ends here and not in a stack
    // overflow of the parser or of the emitter walking the tree it builds.
    // SQLite refuses expressions deeper than 1000 anyway.
    if (++depth_ > kMaxNesting) {
        // A throwing constructor leaves no object to destroy, so the increment is undone here.
        --depth_;
        unsupported(QStringLiteral("statement nested more than %1 levels deep").arg(kMaxNesting));
    }
}

// Every parenthesized group, call argument, CASE part and IN item passes through here, so each one
// adds a nesting level.
ExprPtr Parser::parseExpr()
{
    const Nesting nesting(depth_);
    return parseOr();
}

// One flat Or node holds all operands, so a OR b OR c is Or(a, b, c); a lone operand comes back
// unwrapped.
ExprPtr Parser::parseOr()
{
    const int b = peek().begin;
    ExprPtr first = parseAnd();
    if (!peek().isWord("OR"))
        return first;
    ExprPtr e = node(Expr::Kind::Or);
    e->args.push_back(first);
    while (acceptWord("OR"))
        e->args.push_back(parseAnd());
    return finish(e, b);
}

// This sits one level below OR, so a OR b AND c becomes Or(a, And(b, c)).
ExprPtr Parser::parseAnd()
{
    const int b = peek().begin;
    ExprPtr first = parseNot();
    if (!peek().isWord("AND"))
        return first;
    ExprPtr e = node(Expr::Kind::And);
    e->args.push_back(first);
    while (acceptWord("AND"))
        e->args.push_back(parseNot());
    return finish(e, b);
}

// NOT binds looser than comparisons, so NOT a = b is Not(a = b).
ExprPtr Parser::parseNot()
{
    const int b = peek().begin;
    if (acceptWord("NOT")) {
        ExprPtr e = node(Expr::Kind::Not);
        const Nesting nesting(depth_);
        e->args.push_back(parseNot());
        return finish(e, b);
    }
    return parsePredicate();
}

// Comparisons do not chain: after a = b this returns, and no caller above takes a second =.
ExprPtr Parser::parsePredicate()
{
    const int b = peek().begin;
    if (acceptWord("EXISTS")) {
        ExprPtr e = node(Expr::Kind::Exists);
        expectSymbol("(");
        e->query = parseQuery();
        expectSymbol(")");
        return finish(e, b);
    }
    ExprPtr left = parseAdditive();
    const Token& t = peek();
    static const QSet<QString> compare = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                          QStringLiteral("^="), QStringLiteral("~="), QStringLiteral("<"),
                                          QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    if (t.kind == Tok::Symbol && compare.contains(t.text)) {
        ExprPtr e = node(Expr::Kind::Compare);
        // The four spellings of inequality are all stored as <>, so later stages see one form.
        e->op = t.text == QLatin1String("=") || t.text == QLatin1String("<") || t.text == QLatin1String("<=")
                        || t.text == QLatin1String(">") || t.text == QLatin1String(">=")
                    ? t.text
                    : QStringLiteral("<>");
        next();
        // Quantified comparisons such as = ANY (...) are rejected before a right operand is read.
        if (peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL"))
            unsupported(QStringLiteral("comparison with %1").arg(peek().text));
        e->args = {left, parseAdditive()};
        return finish(e, b);
    }
    if (acceptWord("IS")) {
        ExprPtr e = node(Expr::Kind::IsNull);
        e->negated = acceptWord("NOT");
        // Another word after IS is unsupported; anything else, such as x IS 5, is ORA-00908.
        if (!acceptWord("NULL")) {
            if (peek().kind == Tok::Ident)
                unsupported(QStringLiteral("IS %1").arg(peek().text));
            oraError(908, QStringLiteral("missing NULL keyword"));
        }
        e->args = {left};
        return finish(e, b);
    }
    bool negated = false;
    // NOT is taken only when LIKE, BETWEEN, IN or LIKEC follows; LIKEC is then rejected just
    // below.
    if (peek().isWord("NOT")
        && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN") || peek(1).isWord("LIKEC"))) {
        next();
        negated = true;
    }
    if (peek().isWord("LIKEC") || peek().isWord("LIKE2") || peek().isWord("LIKE4") || peek().isWord("REGEXP_LIKE"))
        unsupported(peek().text);
    if (acceptWord("LIKE")) {
        // args holds the subject and the pattern, plus the ESCAPE expression as a third argument
        // when one is written.
        ExprPtr e = node(Expr::Kind::Like);
        e->negated = negated;
        e->args = {left, parseAdditive()};
        if (acceptWord("ESCAPE"))
            e->args.push_back(parseAdditive());
        return finish(e, b);
    }
    if (acceptWord("BETWEEN")) {
        ExprPtr e = node(Expr::Kind::Between);
        e->negated = negated;
        // Bounds are additive and expectWord takes the AND, so x BETWEEN 1 AND 2 AND y gives
        // And(Between(x, 1, 2), y).
        ExprPtr lo = parseAdditive();
        expectWord("AND");
        e->args = {left, lo, parseAdditive()};
        return finish(e, b);
    }
    // args[0] is the subject; a subquery goes to query, while a list adds its items after the
    // subject.
    if (acceptWord("IN")) {
        ExprPtr e = node(Expr::Kind::In);
        e->negated = negated;
        e->args.push_back(left);
        expectSymbol("(");
        if (isQueryStart(peek())) {
            e->query = parseQuery();
        } else {
            do
                e->args.push_back(parseExpr());
            while (acceptSymbol(","));
        }
        expectSymbol(")");
        return finish(e, b);
    }
    // NOT was taken above, but no LIKE, BETWEEN or IN followed it.
    if (negated)
        failHere();
    return left;
}

// Chains are left-associative, with || at the level of + and -, so a - b || c gives Binary(||,
// Binary(-, a, b), c).
ExprPtr Parser::parseAdditive()
{
    const int b = peek().begin;
    ExprPtr left = parseMultiplicative();
    // The tree grows as deep as the chain is long: count it as nesting.
    std::vector<Nesting> chain;
    while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
        // Each link holds a level until the function returns, so n operators count as n levels.
        chain.emplace_back(depth_);
        ExprPtr e = node(Expr::Kind::Binary);
        e->op = next().text;
        e->args = {left, parseMultiplicative()};
        left = finish(e, b);
    }
    return left;
}

// This has the same shape one level tighter, so a + b * c gives a + (b * c).
ExprPtr Parser::parseMultiplicative()
{
    const int b = peek().begin;
    ExprPtr left = parseUnary();
    std::vector<Nesting> chain;
    while (peek().isSymbol("*") || peek().isSymbol("/")) {
        chain.emplace_back(depth_);
        ExprPtr e = node(Expr::Kind::Binary);
        e->op = next().text;
        e->args = {left, parseUnary()};
        left = finish(e, b);
    }
    return left;
}

ExprPtr Parser::parseUnary()
{
    const int b = peek().begin;
    // Signs nest right-recursively and bind tighter than *, so -a * b is (-a) * b.
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        ExprPtr e = node(Expr::Kind::Unary);
        e->op = next().text;
        const Nesting nesting(depth_);
        e->args = {parseUnary()};
        return finish(e, b);
    }
    if (peek().isWord("PRIOR"))
        unsupported(QStringLiteral("CONNECT BY"));
    return parsePrimary();
}

ExprPtr Parser::parsePrimary()
{
    const Token& t = peek();
    const int b = t.begin;
    switch (t.kind) {
    case Tok::Number: {
        ExprPtr e = node(Expr::Kind::Number);
        e->text = next().text;
        return finish(e, b);
    }
    case Tok::String: {
        // Oracle has no empty string: '' is null.
        ExprPtr e = node(t.text.isEmpty() ? Expr::Kind::Null : Expr::Kind::String);
        e->text = next().text;
        return finish(e, b);
    }
    case Tok::Param: {
        ExprPtr e = node(Expr::Kind::Param);
        e->param = next().param;
        return finish(e, b);
    }
    // A quoted identifier skips the keyword checks below, so a quoted NULL is a name.
    case Tok::QuotedIdent:
        return parseNameOrCall();
    case Tok::Symbol:
        if (acceptSymbol("(")) {
            if (isQueryStart(peek())) {
                ExprPtr e = node(Expr::Kind::Subquery);
                e->query = parseQuery();
                expectSymbol(")");
                return finish(e, b);
            }
            // No grouping node is made: the inner node's span is widened to cover the parentheses,
            // and a comma means a row of values.
            ExprPtr inner = parseExpr();
            if (peek().isSymbol(","))
                unsupported(QStringLiteral("multi-column comparison"));
            expectSymbol(")");
            inner->begin = b;
            inner->end = lastEnd();
            return inner;
        }
        // A colon reaching here as a plain symbol is reported as Oracle's unbound-variable error.
        if (t.isSymbol(":"))
            oraError(1008, QStringLiteral("not all variables bound"));
        oraError(936, QStringLiteral("missing expression"));
    case Tok::OuterMark:
        oraError(936, QStringLiteral("missing expression"));
    case Tok::End:
        oraError(936, QStringLiteral("missing expression"));
    case Tok::Ident:
        break;
    }
    if (acceptWord("NULL"))
        return finish(node(Expr::Kind::Null), b);
    if (acceptWord("CASE"))
        return parseCase(b);
    // DATE starts a literal only when a string follows.
    if (t.isWord("DATE") && peek(1).kind == Tok::String) {
        next();
        ExprPtr e = node(Expr::Kind::DateLiteral);
        e->text = next().text;
        return finish(e, b);
    }
    if ((t.isWord("TIMESTAMP") || t.isWord("INTERVAL")) && peek(1).kind == Tok::String)
        unsupported(QStringLiteral("%1 literal").arg(t.text));
    if (t.isWord("SYSDATE") || t.isWord("CURRENT_DATE")) {
        next();
        return finish(node(Expr::Kind::Sysdate), b);
    }
    // USER followed by a dot or a parenthesis goes on to the checks below.
    if (t.isWord("USER") && !peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
        next();
        return finish(node(Expr::Kind::User), b);
    }
    static const QSet<QString> pseudo = {
        QStringLiteral("ROWNUM"),           QStringLiteral("LEVEL"),         QStringLiteral("ROWID"),
        QStringLiteral("CONNECT_BY_ROOT"),  QStringLiteral("SYSTIMESTAMP"),  QStringLiteral("CURRENT_TIMESTAMP"),
        QStringLiteral("LOCALTIMESTAMP"),   QStringLiteral("CONNECT_BY_ISLEAF"), QStringLiteral("ORA_ROWSCN"),
    };
    if (pseudo.contains(t.text))
        unsupported(t.text);
    // A reserved word cannot start an operand.
    if (isReservedWord(t.text))
        oraError(936, QStringLiteral("missing expression"));
    return parseNameOrCall();
}

// The token after the dotted name decides: (+) makes an outer-join Name, ( makes a Call, and
// anything else makes a plain Name.
ExprPtr Parser::parseNameOrCall()
{
    const int b = peek().begin;
    std::vector<Ident> name = parseDottedName();
    const QString last = name.back().name;
    // Only an unquoted last part counts, so a quoted NEXTVAL column stays a name.
    if (!name.back().quoted && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")))
        unsupported(QStringLiteral("sequence %1").arg(last));
    if (peek().kind == Tok::OuterMark) {
        next();
        ExprPtr e = node(Expr::Kind::Name);
        e->name = std::move(name);
        e->outerMark = true;
        return finish(e, b);
    }
    if (peek().isSymbol("(")) {
        ExprPtr e = node(Expr::Kind::Call);
        e->name = std::move(name);
        // The name is upper-cased part by part, quoted parts too, so hr."Calc" gives HR.CALC.
        for (const Ident& p : e->name)
            e->text += (e->text.isEmpty() ? QString() : QStringLiteral(".")) + p.name.toUpper();
        parseCallArguments(*e);
        if (peek().isWord("KEEP") || peek().isWord("WITHIN"))
            unsupported(QStringLiteral("%1 clause of an aggregate").arg(peek().text));
        if (peek().isWord("OVER"))
            e->over = parseWindow();
        return finish(e, b);
    }
    ExprPtr e = node(Expr::Kind::Name);
    e->name = std::move(name);
    return finish(e, b);
}

// parens records that a list was written, even an empty one; (*) counts only when the star closes
// at once, as in COUNT(*).
void Parser::parseCallArguments(Expr& call)
{
    expectSymbol("(");
    call.parens = true;
    if (acceptSymbol(")"))
        return;
    if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
        next();
        next();
        call.star = true;
        return;
    }
    const bool single = call.name.size() == 1 && !call.name[0].quoted;
    const QString fn = single ? call.name[0].name : QString();
    // With FROM, the source comes first in args and the trim character second: TRIM(LEADING '0'
    // FROM x) gives op LEADING and args [x, '0']; TRIM(BOTH FROM x) gives [x]; TRIM(LEADING x) is
    // ORA-00905.
    if (fn == QLatin1String("TRIM")) {
        // TRIM([LEADING|TRAILING|BOTH] [char] FROM source) or TRIM(source)
        if (acceptWord("LEADING"))
            call.op = QStringLiteral("LEADING");
        else if (acceptWord("TRAILING"))
            call.op = QStringLiteral("TRAILING");
        else if (acceptWord("BOTH"))
            call.op = QStringLiteral("BOTH");
        ExprPtr trimChar;
        if (!call.op.isEmpty() && acceptWord("FROM")) {
            call.args = {parseExpr()};
        } else {
            ExprPtr first = parseExpr();
            if (acceptWord("FROM")) {
                call.args = {parseExpr(), first};
            } else {
                if (!call.op.isEmpty())
                    oraError(905, QStringLiteral("missing keyword"));
                call.args = {first};
            }
        }
        expectSymbol(")");
        return;
    }
    if (fn == QLatin1String("CAST") || fn == QLatin1String("EXTRACT") || fn == QLatin1String("TREAT"))
        unsupported(fn);
    // DISTINCT and UNIQUE both set distinct; ALL leaves nothing behind.
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        call.distinct = true;
    else
        acceptWord("ALL");
    do {
        // Named arguments are spotted by lookahead before the name is parsed.
        if ((peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) && peek(1).isSymbol("=>"))
            unsupported(QStringLiteral("named arguments (=>)"));
        call.args.push_back(parseExpr());
    } while (acceptSymbol(","));
    expectSymbol(")");
}

// A ROWS or RANGE frame is not parsed: its words are kept joined by spaces, e.g. ROWS BETWEEN
// UNBOUNDED PRECEDING AND CURRENT ROW.
std::shared_ptr<WindowSpec> Parser::parseWindow()
{
    expectWord("OVER");
    auto w = std::make_shared<WindowSpec>();
    // A word after OVER in place of a parenthesis names a window, which is rejected.
    if (peek().kind == Tok::Ident && !peek().isSymbol("("))
        unsupported(QStringLiteral("named window"));
    expectSymbol("(");
    if (acceptWord("PARTITION")) {
        expectWord("BY");
        do
            w->partitionBy.push_back(parseExpr());
        while (acceptSymbol(","));
    }
    if (acceptWord("ORDER")) {
        expectWord("BY");
        w->orderBy = parseOrderBy();
    }
    if (peek().isWord("ROWS") || peek().isWord("RANGE")) {
        QStringList words;
        // Only words and numbers pass, so 2 PRECEDING is kept but any symbol or string is
        // unsupported.
        while (!atEnd() && !peek().isSymbol(")")) {
            const Token& t = next();
            if (t.kind != Tok::Ident && t.kind != Tok::Number)
                unsupported(QStringLiteral("window frame with an expression"));
            words << t.text;
        }
        w->frame = words.join(u' ');
    }
    expectSymbol(")");
    return w;
}

// begin is the offset of CASE, which the caller already consumed; an operand before WHEN makes a
// simple CASE.
ExprPtr Parser::parseCase(int begin)
{
    ExprPtr e = node(Expr::Kind::Case);
    if (!peek().isWord("WHEN"))
        e->operand = parseExpr();
    // args alternate condition and result, so CASE WHEN a THEN 1 WHEN b THEN 2 END gives [a, 1, b,
    // 2]; elseExpr stays empty without ELSE.
    if (!peek().isWord("WHEN"))
        oraError(905, QStringLiteral("missing keyword"));
    while (acceptWord("WHEN")) {
        e->args.push_back(parseExpr());
        expectWord("THEN");
        e->args.push_back(parseExpr());
    }
    if (acceptWord("ELSE"))
        e->elseExpr = parseExpr();
    expectWord("END");
    return finish(e, begin);
}

}  // namespace est30::db::sqlite::dialect
