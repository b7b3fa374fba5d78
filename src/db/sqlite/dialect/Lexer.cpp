/*
 * Turns one SQL text into a token vector in a single left-to-right pass: run() skips blanks and
 * comments, notes each token's start offset, lets lexOne dispatch on the current character, then
 * notes the end offset. The position i_ and the parameter counter params_ are the only state. The
 * vector always ends with one End token whose begin and end equal the text's length, and an empty
 * or all-comment text yields just that token.
 */
#include "db/sqlite/dialect/Lexer.h"

#include "db/sqlite/dialect/Errors.h"

namespace est30::db::sqlite::dialect {

namespace {

bool identStart(QChar c)
{
    return c.isLetter();
}

// Only ASCII digits make numbers: SQLite reads no other.
bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            skipBlanks();
            Token t;
            t.begin = i_;
            if (i_ >= s_.size()) {
                t.end = i_;
                out.push_back(t);
                return out;
            }
            lexOne(t);
            t.end = i_;
            out.push_back(std::move(t));
        }
    }

private:
    // Past the end it yields a null QChar, which matches no character tested here, so lookahead
    // one or two places on needs no bounds checks.
    QChar at(qsizetype k) const { return k < s_.size() ? s_.at(k) : QChar(); }

    void skipBlanks()
    {
        for (;;) {
            while (i_ < s_.size() && s_.at(i_).isSpace())
                ++i_;
            // The line comment stops before its newline, which the next round of the loop eats as
            // a blank.
            if (at(i_) == u'-' && at(i_ + 1) == u'-') {
                while (i_ < s_.size() && s_.at(i_) != u'\n')
                    ++i_;
                continue;
            }
            if (at(i_) == u'/' && at(i_ + 1) == u'*') {
                const qsizetype close = s_.indexOf(QLatin1String("*/"), i_ + 2);
                if (close < 0)
                    oraError(1742, QStringLiteral("comment not properly terminated"));
                i_ = close + 2;
                continue;
            }
            return;
        }
    }

    void lexOne(Token& t)
    {
        const QChar c = s_.at(i_);
        // t.begin still points at the N, so the String token's offsets cover the prefix.
        if ((c == u'n' || c == u'N') && at(i_ + 1) == u'\'') {
            ++i_;  // national character literal: same text for us
            lexString(t);
            return;
        }
        if ((c == u'q' || c == u'Q') && at(i_ + 1) == u'\'')
            unsupported(QStringLiteral("q-quoted literal"));
        // Words are tried before numbers, so "E5" is an identifier.
        if (identStart(c)) {
            const qsizetype b = i_;
            while (i_ < s_.size() && identPart(s_.at(i_)))
                ++i_;
            t.kind = Tok::Ident;
            t.text = s_.mid(b, i_ - b).toUpper();
            return;
        }
        if (digit(c) || (c == u'.' && digit(at(i_ + 1)))) {
            lexNumber(t);
            return;
        }
        switch (c.unicode()) {
        case u'\'':
            lexString(t);
            return;
        case u'"': {
            // A doubled double quote is no escape here: the first one after the opening quote
            // closes the name.
            const qsizetype close = s_.indexOf(u'"', i_ + 1);
            if (close < 0)
                oraError(1740, QStringLiteral("missing double quote in identifier"));
            if (close == i_ + 1)
                oraError(1741, QStringLiteral("illegal zero-length identifier"));
            t.kind = Tok::QuotedIdent;
            t.text = s_.mid(i_ + 1, close - i_ - 1);
            i_ = close + 1;
            return;
        }
        case u'?':
            ++i_;
            t.kind = Tok::Param;
            // Pre-increment gives the first '?' the number 1.
            t.param = ++params_;
            return;
        case u'(': {
            // "(+)" with blanks allowed inside marks an outer-joined column.
            qsizetype k = i_ + 1;
            while (at(k).isSpace())
                ++k;
            if (at(k) == u'+') {
                ++k;
                while (at(k).isSpace())
                    ++k;
                // "(+1)" is not the mark: it lexes as '(' and then its contents.
                if (at(k) == u')') {
                    t.kind = Tok::OuterMark;
                    t.text = QStringLiteral("(+)");
                    i_ = k + 1;
                    return;
                }
            }
            symbol(t, 1);
            return;
        }
        default:
            break;
        }
        // Pairs are tried before single symbols, so "<=" is not '<' then '='; a lone '|' or '!' is
        // in neither list and reaches ORA-00911.
        static const char* const two[] = {"||", "<=", ">=", "<>", "!=", "^=", "~=", "=>", ":="};
        for (const char* op : two) {
            if (c == QLatin1Char(op[0]) && at(i_ + 1) == QLatin1Char(op[1])) {
                symbol(t, 2);
                return;
            }
        }
        // '@' is listed only so that it reaches the unsupported message instead of ORA-00911.
        if (QStringLiteral("()+-*/,.;=<>:@%").contains(c)) {
            if (c == u'@')
                unsupported(QStringLiteral("database link (@)"));
            symbol(t, 1);
            return;
        }
        oraError(911, QStringLiteral("invalid character"));
    }

    void symbol(Token& t, int len)
    {
        t.kind = Tok::Symbol;
        t.text = s_.mid(i_, len);
        i_ += len;
    }

    void lexString(Token& t)
    {
        ++i_;  // opening quote
        QString v;
        for (;;) {
            if (i_ >= s_.size())
                oraError(1756, QStringLiteral("quoted string not properly terminated"));
            const QChar c = s_.at(i_++);
            if (c == u'\'') {
                // A doubled quote is one quote in the value: 'it''s' gives it's.
                if (at(i_) == u'\'') {
                    v += u'\'';
                    ++i_;
                    continue;
                }
                break;
            }
            v += c;
        }
        t.kind = Tok::String;
        t.text = v;
    }

    void lexNumber(Token& t)
    {
        const qsizetype b = i_;
        while (digit(at(i_)))
            ++i_;
        // A second '.' ends the number, so "1..5" keeps "1" as its own Number.
        if (at(i_) == u'.' && at(i_ + 1) != u'.') {
            ++i_;
            while (digit(at(i_)))
                ++i_;
        }
        // The E counts only with a digit after it, directly or after a sign: "2.5E-3" is one
        // Number, while "1E" is the Number 1 and then the Ident E.
        if ((at(i_) == u'e' || at(i_) == u'E')
            && (digit(at(i_ + 1)) || ((at(i_ + 1) == u'+' || at(i_ + 1) == u'-') && digit(at(i_ + 2))))) {
            i_ += 2;
            while (digit(at(i_)))
                ++i_;
        }
        t.kind = Tok::Number;
        t.text = s_.mid(b, i_ - b);
    }

    // A reference: the source text must outlive the Lexer, as it does inside tokenize.
    const QString& s_;
    qsizetype i_ = 0;
    int params_ = 0;
};

}  // namespace

std::vector<Token> tokenize(const QString& sql)
{
    return Lexer(sql).run();
}

}  // namespace est30::db::sqlite::dialect
