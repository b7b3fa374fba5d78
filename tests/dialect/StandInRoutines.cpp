// Stand-ins for the server's package routines, with just the behaviour the
// statements rely on; the real ones live with the server.
#include "StandInRoutines.h"

#include <QDate>
#include <sqlite3.h>

#include <cmath>

namespace est30::dialect_test {

using db::FieldType;
using db::sqlite::Catalog;
using db::sqlite::Routine;
using db::sqlite::SessionState;

namespace {

// Every function is registered with the session state as its user data. This cast therefore holds
// only for functions added through registerStandInRoutines, and that state must outlive the
// connection.
SessionState& stateOf(sqlite3_context* ctx)
{
    return *static_cast<SessionState*>(sqlite3_user_data(ctx));
}

// Renders any argument as text. NULL gives a null QString, integers give their decimal digits, and
// floats give up to 15 significant digits (2.5 gives "2.5"). Anything else is read as UTF-8 text.
QString argText(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return QString::number(sqlite3_value_double(v), 'g', 15);
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
    }
}

// An empty string, null or not, is returned as SQL NULL, so a zero-length text never reaches a
// statement.
void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed when
    // this returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// Inserts a row naming the call into ROUTINE_LOG on the same connection, so a test can see which
// procedures ran and in what order. The insert's result is not checked.
void logCall(sqlite3_context* ctx, const char* what)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QByteArray sql = QByteArray("INSERT INTO ROUTINE_LOG (CALL) VALUES ('") + what + "')";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

QString lpad(const QString& s, int n, QChar c)
{
    // Pads on the left to n characters, or keeps only the first n when longer: lpad("7", 4, '0')
    // is "0007", and lpad("12345", 4, '0') is "1234".
    return s.size() >= n ? s.left(n) : QString(n - s.size(), c) + s;
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    // An unset company gives NULL. A set one is cut toward zero to a 64-bit integer, so 1.0 gives
    // 1.
    const auto& c = stateOf(ctx).company;
    if (c)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*c));
    else
        sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL argument clears the company. Any other value is stored as a double, so text and
    // integers are converted by SQLite's rules.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        stateOf(ctx).company.reset();
    else
        stateOf(ctx).company = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

void setNls(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Fixes the date format and takes no arguments; it is registered with a count of zero.
    stateOf(ctx).nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    sqlite3_result_null(ctx);
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultText(ctx, QStringLiteral("Erro: ") + argText(argv[0]).section(u'\n', 0, 0));
}

void grava(sqlite3_context* ctx, int, sqlite3_value**)
{
    logCall(ctx, "grava");
    sqlite3_result_null(ctx);
}

void zera(sqlite3_context* ctx, int, sqlite3_value**)
{
    logCall(ctx, "zera");
    sqlite3_result_null(ctx);
}

// 'BR' || LPAD(sif, 4, '0') || TO_CHAR(data, 'YYYYMMDD') || LPAD(empresa, 3, '0'), nulls skipped
void formata(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Arguments arrive as (empresa, sif, data) but are appended in the order sif, data, empresa.
    // For example, empresa 1, sif 7 and a NULL date give "BR0007001".
    QString out = QStringLiteral("BR");
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
        out += lpad(argText(argv[1]), 4, u'0');
    if (sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        // The date is read as a Julian day number. SQLite's julianday for a midnight ends in .5
        // (2024-01-01 is 2460310.5), so adding 0.5 and flooring gives 2460311, which is QDate's
        // number for that same day.
        const QDate d = QDate::fromJulianDay(static_cast<qint64>(std::floor(sqlite3_value_double(argv[2]) + 0.5)));
        out += d.toString(QStringLiteral("yyyyMMdd"));
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        out += lpad(argText(argv[0]), 3, u'0');
    resultText(ctx, out);
}

void reformata(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Only the second argument is used: "  br0007 " becomes "BR0007".
    resultText(ctx, argText(argv[1]).trimmed().toUpper());
}

}  // namespace

Catalog standInCatalog()
{
    Catalog c;
    c.schemas = {QStringLiteral("KRELO"), QStringLiteral("KRELO_FIS"), QStringLiteral("KRELO_MAT"),
                 QStringLiteral("KRELO_PCP"), QStringLiteral("KRELO_PEC"), QStringLiteral("KRELO_VEN")};
    // Each entry maps an Oracle qualified name to the SQL function registered below under the same
    // second name. The flag is set on the entries whose functions only return NULL. The field type
    // is the result type a statement gets for a call.
    c.routines.insert(QStringLiteral("KRELO.PKG_KRELO.GET_EMPRESA"), Routine{QStringLiteral("t_get_empresa"), false, FieldType::Integer});
    c.routines.insert(QStringLiteral("KRELO.PKG_KRELO.SET_EMPRESA"), Routine{QStringLiteral("t_set_empresa"), true});
    c.routines.insert(QStringLiteral("KRELO.SET_NLS_PARAMETERS"), Routine{QStringLiteral("t_set_nls"), true});
    c.routines.insert(QStringLiteral("KRELO.PKG_ERRO.MENSAGEM_ERRO"), Routine{QStringLiteral("t_mensagem_erro"), false, FieldType::String});
    c.routines.insert(QStringLiteral("KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), Routine{QStringLiteral("t_grava"), true});
    c.routines.insert(QStringLiteral("KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), Routine{QStringLiteral("t_zera"), true});
    c.routines.insert(QStringLiteral("KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"),
                      Routine{QStringLiteral("t_formata"), false, FieldType::String});
    c.routines.insert(QStringLiteral("KRELO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"),
                      Routine{QStringLiteral("t_reformata"), false, FieldType::String});
    return c;
}

void registerStandInRoutines(sqlite3* db, SessionState* state)
{
    struct Def {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Def defs[] = {{"t_get_empresa", 0, getEmpresa}, {"t_set_empresa", 1, setEmpresa}, {"t_set_nls", 0, setNls},
                               {"t_mensagem_erro", 1, mensagemErro}, {"t_grava", 0, grava},     {"t_zera", 0, zera},
                               {"t_formata", 3, formata},           {"t_reformata", 2, reformata}};
    // The argument counts are fixed, so SQLite rejects a call with any other count. The user data
    // is the shared session state that stateOf reads back. The return codes are not checked.
    for (const Def& d : defs)
        sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8, state, d.fn, nullptr, nullptr, nullptr);
}

}  // namespace est30::dialect_test
