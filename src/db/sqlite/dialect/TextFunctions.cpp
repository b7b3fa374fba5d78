// Oracle's text functions over SQLite values: '' is null, lengths count
// characters, UPPER and LOWER know every alphabet.
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/FunctionArgs.h"
#include "db/sqlite/dialect/SqlFunctions.h"

#include <sqlite3.h>

namespace est30::db::sqlite::dialect::fn {

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    for (int i = 0; i < argc; ++i)
        if (!isNullish(argv[i]))
            out += textOf(argv[i]);
    resultText(ctx, out);
}

namespace {

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    guarded(ctx, [&] {
        const auto s = optionalText(argv[0]);
        const auto n = integerOf(argv[1]);
        const auto filler = argc > 2 ? optionalText(argv[2]) : std::optional<QString>(QStringLiteral(" "));
        if (!s || !n || !filler || *n < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        const qsizetype width = static_cast<qsizetype>(std::min<long long>(*n, 1 << 20));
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
        const long long size = s->size();
        long long start = *p == 0 ? 0 : (*p > 0 ? *p - 1 : size + *p);
        if (start < 0 || start >= size) {
            sqlite3_result_null(ctx);
            return;
        }
        resultText(ctx, argc > 2 ? s->mid(start, static_cast<qsizetype>(std::min(*len, size))) : s->mid(start));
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
        if (*occ < 1)
            oraError(1428, QStringLiteral("argument '%1' is out of range").arg(*occ));
        if (*pos == 0) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        long long found = 0;
        long long seen = 0;
        if (*pos > 0) {
            qsizetype from = static_cast<qsizetype>(*pos - 1);
            while (from <= s->size()) {
                const qsizetype at = s->indexOf(*sub, from);
                if (at < 0)
                    break;
                if (++seen == *occ) {
                    found = at + 1;
                    break;
                }
                from = at + 1;
            }
        } else {
            qsizetype from = s->size() + static_cast<qsizetype>(*pos);
            while (from >= 0) {
                const qsizetype at = s->lastIndexOf(*sub, from);
                if (at < 0)
                    break;
                if (++seen == *occ) {
                    found = at + 1;
                    break;
                }
                from = at - 1;
            }
        }
        sqlite3_result_int64(ctx, found);
    });
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toUpper());
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toLower());
}

void initcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textOf(argv[0]);
    bool start = true;
    for (QChar& c : s) {
        const bool word = c.isLetterOrNumber();
        c = word && start ? c.toUpper() : c.toLower();
        start = !word;
    }
    resultText(ctx, s);
}

void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textOf(argv[0]);
    if (!isNullish(argv[1]))
        s.replace(textOf(argv[1]), argc > 2 ? textOf(argv[2]) : QString());
    resultText(ctx, s);
}

void user(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, sessionOf(ctx).user);
}

}  // namespace est30::db::sqlite::dialect::fn
