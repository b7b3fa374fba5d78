// Oracle's text functions over SQLite values: '' is null, lengths count
// characters, UPPER and LOWER know every alphabet.
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/FunctionArgs.h"
#include "db/sqlite/dialect/SqlFunctions.h"

#include <QList>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace est30::db::sqlite::dialect::fn {

// The total byte size is checked before anything is built, so an oversized result is refused
// early. Null and empty arguments are skipped, so concatenating null with 'a' gives 'a'.
void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        qsizetype bytes = 0;
        for (int i = 0; i < argc; ++i)
            bytes += textBytes(argv[i]);
        if (bytes > kMaxTextBytes + 48)
            textTooLong();
        QString out;
        for (int i = 0; i < argc; ++i)
            if (!isNullish(argv[i]))
                out += textOf(argv[i]);
        resultText(ctx, out);
    });
}

namespace {

// Whole numbers and ASCII texts padded with an ASCII filler, the common case
// (codes padded for display on every row of a report), done on bytes.
// False when the arguments need the general path.
bool padAscii(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    // Everything fits in 256-byte stack buffers. Any input that would not fit returns false and
    // takes the general path instead.
    constexpr int kMax = 256;
    char text[kMax];
    int len = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: {
        const auto r = std::to_chars(text, text + kMax, static_cast<long long>(sqlite3_value_int64(argv[0])));
        len = static_cast<int>(r.ptr - text);
        break;
    }
    case SQLITE_TEXT: {
        len = sqlite3_value_bytes(argv[0]);
        // Empty text also falls back, leaving the general path to decide its result.
        if (len == 0 || len > kMax)
            return false;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        for (int i = 0; i < len; ++i) {
            if (static_cast<unsigned char>(p[i]) >= 0x80)
                return false;
            text[i] = p[i];
        }
        break;
    }
    default:
        return false;
    }
    // The width must be an SQLite integer from 1 to 256; anything else goes to the general path.
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER)
        return false;
    const long long width = sqlite3_value_int64(argv[1]);
    if (width < 1 || width > kMax)
        return false;
    const char* filler = " ";
    int fillerLen = 1;
    if (argc > 2) {
        if (sqlite3_value_type(argv[2]) != SQLITE_TEXT)
            return false;
        fillerLen = sqlite3_value_bytes(argv[2]);
        filler = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        if (fillerLen == 0 || !filler)
            return false;
        for (int i = 0; i < fillerLen; ++i)
            if (static_cast<unsigned char>(filler[i]) >= 0x80)
                return false;
    }
    char out[kMax];
    const int w = static_cast<int>(width);
    // Every byte is ASCII, so cutting at w bytes cuts at w characters.
    if (len >= w) {
        sqlite3_result_text(ctx, text, w, SQLITE_TRANSIENT);
        return true;
    }
    const int fill = w - len;
    // LPAD('7', 3, '0') gives fill = 2: "00" is written first and '7' is copied after it, giving
    // "007".
    char* f = left ? out : out + len;
    for (int i = 0; i < fill; ++i)
        f[i] = filler[i % fillerLen];
    std::memcpy(left ? out + fill : out, text, size_t(len));
    sqlite3_result_text(ctx, out, w, SQLITE_TRANSIENT);
    return true;
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    if (padAscii(ctx, argc, argv, left))
        return;
    guarded(ctx, [&] {
        const auto s = optionalText(argv[0]);
        const auto n = integerOf(argv[1]);
        const auto filler = argc > 2 ? optionalText(argv[2]) : std::optional<QString>(QStringLiteral(" "));
        // A null text, width or filler, or a width below 1, yields null.
        if (!s || !n || !filler || *n < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        if (*n > kMaxTextBytes)
            textTooLong();
        const auto width = static_cast<qsizetype>(*n);
        // A text at least as long as the width is cut to it: RPAD('hello', 3) is 'hel'.
        if (s->size() >= width) {
            resultText(ctx, s->left(width));
            return;
        }
        QString fill;
        while (fill.size() < width - s->size())
            fill += *filler;
        fill.truncate(width - s->size());
        resultText(ctx, left ? fill + *s : *s + fill);
    });
}

}  // namespace

void lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    pad(ctx, argc, argv, true);
}

void rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    pad(ctx, argc, argv, false);
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto s = optionalText(argv[0]);
        const auto p = integerOf(argv[1]);
        const auto len = argc > 2 ? integerOf(argv[2]) : std::optional<long long>(-1);
        if (!s || !p || !len || (argc > 2 && *len < 1)) {
            sqlite3_result_null(ctx);
            return;
        }
        // Positions count characters, as Oracle's do: a character beyond
        // U+FFFF is two UTF-16 units, and cut between them it became '?'.
        const QList<uint> chars = s->toUcs4();
        const long long size = chars.size();
        // Position 0 acts as 1. A negative position counts from the end: on 'hello' (size 5), -2
        // gives start 3, so the result is 'lo'. A start outside the text yields null.
        long long start = *p == 0 ? 0 : (*p > 0 ? *p - 1 : size + *p);
        if (start < 0 || start >= size) {
            sqlite3_result_null(ctx);
            return;
        }
        // Without a length the rest of the text is taken; a length past the end is clipped.
        const long long count = argc > 2 ? std::min(*len, size - start) : size - start;
        resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + start, static_cast<qsizetype>(count)));
    });
}

void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto s = optionalText(argv[0]);
        const auto sub = optionalText(argv[1]);
        const auto pos = argc > 2 ? integerOf(argv[2]) : std::optional<long long>(1);
        const auto occ = argc > 3 ? integerOf(argv[3]) : std::optional<long long>(1);
        if (!s || !sub || !pos || !occ) {
            sqlite3_result_null(ctx);
            return;
        }
        // An occurrence below 1 is an error (ORA-01428), while a zero start position simply yields
        // 0.
        if (*occ < 1)
            oraError(1428, QStringLiteral("argument '%1' is out of range").arg(*occ));
        if (*pos == 0) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        // Positions count characters (see substr); the search itself runs on
        // the UTF-16 text, where a character beyond U+FFFF takes two units.
        auto unitOf = [&](long long character) {
            qsizetype unit = 0;
            for (long long c = 0; c < character && unit < s->size(); ++c)
                unit += s->at(unit).isHighSurrogate() && unit + 1 < s->size() ? 2 : 1;
            return unit;
        };
        auto characterOf = [&](qsizetype unit) {
            long long c = 0;
            for (qsizetype u = 0; u < unit; ++c)
                u += s->at(u).isHighSurrogate() && u + 1 < s->size() ? 2 : 1;
            return c;
        };
        const long long size = characterOf(s->size());
        long long found = 0;
        long long seen = 0;
        // A forward search resumes one unit after each hit, so overlapping matches count:
        // INSTR('aaa', 'aa', 1, 2) is 2.
        if (*pos > 0) {
            if (*pos - 1 < size) {
                qsizetype from = unitOf(*pos - 1);
                while (from <= s->size()) {
                    const qsizetype at = s->indexOf(*sub, from);
                    if (at < 0)
                        break;
                    if (++seen == *occ) {
                        found = characterOf(at) + 1;
                        break;
                    }
                    from = at + 1;
                }
            }
        } else if (size + *pos >= 0) {
            qsizetype from = unitOf(size + *pos);
            while (from >= 0) {
                const qsizetype at = s->lastIndexOf(*sub, from);
                if (at < 0)
                    break;
                if (++seen == *occ) {
                    found = characterOf(at) + 1;
                    break;
                }
                from = at - 1;
            }
        }
        // It returns 0 when the occurrence is not found.
        sqlite3_result_int64(ctx, found);
    });
}

namespace {

// UPPER, LOWER and INITCAP: the result is about as long as the argument, so a
// too long argument is refused before any conversion.
template <typename F>
void caseMapping(sqlite3_context* ctx, sqlite3_value* arg, F&& map)
{
    guarded(ctx, [&] {
        if (isNullish(arg)) {
            sqlite3_result_null(ctx);
            return;
        }
        if (textBytes(arg) > kMaxTextBytes)
            textTooLong();
        resultText(ctx, map(textOf(arg)));
    });
}

}  // namespace

void upper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    caseMapping(ctx, argv[0], [](const QString& s) { return s.toUpper(); });
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    caseMapping(ctx, argv[0], [](const QString& s) { return s.toLower(); });
}

void initcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A letter or digit that follows a non-word character is upper-cased and every other character
    // lower-cased: "o'neil smITH" becomes "O'Neil Smith". The walk goes one UTF-16 unit at a time.
    caseMapping(ctx, argv[0], [](QString s) {
        bool start = true;
        for (QChar& c : s) {
            const bool word = c.isLetterOrNumber();
            c = word && start ? c.toUpper() : c.toLower();
            start = !word;
        }
        return s;
    });
}

// A null subject yields null. A null search returns the subject unchanged. Without a third
// argument every match is removed.
void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (isNullish(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        QString s = textOf(argv[0]);
        if (!isNullish(argv[1])) {
            const QString search = textOf(argv[1]);
            const QString replacement = argc > 2 ? textOf(argv[2]) : QString();
            // The length of the result before building it.
            const qsizetype hits = s.count(search);
            if (s.size() + hits * (replacement.size() - search.size()) > kMaxTextBytes)
                textTooLong();
            s.replace(search, replacement);
        }
        resultText(ctx, s);
    });
}

void user(sqlite3_context* ctx, int, sqlite3_value**)
{
    guarded(ctx, [&] { resultText(ctx, sessionOf(ctx).user); });
}

}  // namespace est30::db::sqlite::dialect::fn
