// KRELO_PCP.PKG_PARAMETROS: the traceability code printed on the labels.
// Both run once per row of the report, so they work on bytes and keep
// allocations few.
#include "db/Value.h"
#include "server/OracleText.h"
#include "server/Packages.h"

#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace est30::server::packages {

namespace {

// LPAD(n, width, '0') of a whole number, written at out; returns the length.
int lpadInteger(char* out, sqlite3_int64 n, int width)
{
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    if (len >= width) {
        std::memcpy(out, digits, width);
        return width;
    }
    std::memset(out, '0', width - len);
    std::memcpy(out + width - len, digits, len);
    return width;
}

// The common case, on the stack: whole-number company and SIF (or null) and a
// numeric date (or null). False when an argument needs the general path.
bool formataFast(sqlite3_context* ctx, sqlite3_value** argv)
{
    const int tCompany = sqlite3_value_type(argv[0]);
    const int tSif = sqlite3_value_type(argv[1]);
    const int tDate = sqlite3_value_type(argv[2]);
    if ((tCompany != SQLITE_INTEGER && tCompany != SQLITE_NULL) || (tSif != SQLITE_INTEGER && tSif != SQLITE_NULL)
        || (tDate != SQLITE_INTEGER && tDate != SQLITE_FLOAT && tDate != SQLITE_NULL))
        return false;
    if (tDate != SQLITE_NULL && !db::isOracleDate(sqlite3_value_double(argv[2])))
        return false;  // the general path reports it
    char out[48] = {'B', 'R'};
    int n = 2;
    if (tSif == SQLITE_INTEGER)
        n += lpadInteger(out + n, sqlite3_value_int64(argv[1]), 4);
    if (tDate != SQLITE_NULL)
        n += oracle::writeYyyymmdd(sqlite3_value_double(argv[2]), out + n);
    if (tCompany == SQLITE_INTEGER)
        n += lpadInteger(out + n, sqlite3_value_int64(argv[0]), 3);
    sqlite3_result_text(ctx, out, n, SQLITE_TRANSIENT);
    return true;
}

void resultText(sqlite3_context* ctx, const QByteArray& s)
{
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

// 'BR' || LPAD(sif, 4, '0') || TO_CHAR(data, 'YYYYMMDD') || LPAD(empresa, 3, '0'),
// where a null part drops out of the concatenation as in Oracle.
void formataCodRastreabilidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (formataFast(ctx, argv))
        return;
    bool ok = true;
    QByteArray out("BR");
    out.reserve(24);

    if (auto sif = oracle::textOf(argv[1], &ok))
        if (auto p = oracle::lpad(*sif, 4, '0'))
            out += *p;
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
        return;
    }
    const auto date = oracle::dateOf(argv[2], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    if (date && !db::isOracleDate(*date)) {
        sqlite3_result_error(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0", -1);
        return;
    }
    if (date)
        out += oracle::yyyymmdd(*date);
    if (auto company = oracle::textOf(argv[0], &ok))
        if (auto p = oracle::lpad(*company, 3, '0'))
            out += *p;
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
        return;
    }
    resultText(ctx, out);
}

// UPPER(TRIM(texto)); null for a null or blank text. The company is part of
// the routine's signature but does not change the result.
void reformataCodRastreabilidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    bool ok = true;
    const auto text = oracle::textOf(argv[1], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
        return;
    }
    if (!text) {
        sqlite3_result_null(ctx);
        return;
    }
    // Oracle's TRIM removes blanks only, not tabs or line breaks.
    qsizetype from = 0, to = text->size();
    while (from < to && text->at(from) == ' ')
        ++from;
    while (to > from && text->at(to - 1) == ' ')
        --to;
    if (from == to) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray s = text->mid(from, to - from);
    bool ascii = true;
    for (char c : s)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        s = s.toUpper();
    else
        s = QString::fromUtf8(s).toUpper().toUtf8();
    resultText(ctx, s);
}

}  // namespace est30::server::packages
