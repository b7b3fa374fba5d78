#include "DialectDb.h"

#include "StandInRoutines.h"

#include "db/DbError.h"

#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace est30::dialect_test {

using db::DbError;
using db::FieldType;
using db::sqlite::Translation;

namespace {

// SQLite takes Oracle type names such as VARCHAR2 and NUMBER as declared types. DUAL gets its
// single row so that SELECT ... FROM DUAL returns one row. Columns declared DATE let query()
// recognize dates when the translation gives no hint for a column.
const char* const kSchema = R"(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL VALUES ('X');
CREATE TABLE KRELO__KRELO_SESSION (name VARCHAR2(100), c_value VARCHAR2(4000), n_value NUMBER);
CREATE TABLE KRELO__EMPRESAS_PERMITIDAS (CODIGO_EMPRESA INTEGER);
CREATE TABLE KRELO_FIS__EMPRESA (CODIGO_EMPRESA INTEGER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100), LOGOTIPO BLOB, SIF INTEGER);
CREATE TABLE KRELO_FIS__PAIS (ID_PAIS INTEGER PRIMARY KEY, NOME VARCHAR2(60));
CREATE TABLE KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA INTEGER, DATA DATE, CHAVE INTEGER,
    ESPECIE VARCHAR2(40), DOCUMENTO VARCHAR2(40), DESCRICAO_ERRO VARCHAR2(4000));
CREATE TABLE KRELO_MAT__ALMOXARIFADO (CODIGO_ALMOXARIFADO INTEGER PRIMARY KEY, CODIGO_EMPRESA INTEGER);
CREATE TABLE KRELO_MAT__CAMARA (ID_CAMARA INTEGER PRIMARY KEY, CODIGO_CAMARA INTEGER, DESCRICAO VARCHAR2(60), NUMERO_CAMARA INTEGER);
CREATE TABLE KRELO_MAT__ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO INTEGER PRIMARY KEY, DESCRICAO VARCHAR2(60),
    CODIGO_ALMOXARIFADO INTEGER, ID_CAMARA INTEGER);
CREATE TABLE KRELO_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA INTEGER PRIMARY KEY, SEQUENCIAL_PRODUTO INTEGER, ID_TABELA_PCP INTEGER,
    ID_LINHA_PRODUCAO INTEGER, ID_ORDEM_VENDA INTEGER, ID_CAMARA INTEGER, ID_ENDERECO_ALMOXARIFADO INTEGER,
    ID_ITEM_RECEPCAO_PRODUTO INTEGER, ID_ITEM_LOTE_DEVOLUCAO INTEGER, CODIGO_ALMOXARIFADO INTEGER, DATA_PRODUCAO DATE,
    DATA_IMPRESSA DATE, DATA_ABATE DATE, NUMERO_CAIXA INTEGER, PESO NUMBER, ID_PALLET INTEGER, BLOQUEADO INTEGER, CANCELADO INTEGER);
CREATE TABLE KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST INTEGER PRIMARY KEY, ID_LOTE_ENTRADA INTEGER, DATA_OPERACAO DATE,
    USUARIO VARCHAR2(30), ID_SETOR_INDUSTRIA INTEGER, ID_MOTIVO_BLOQUEIO INTEGER);
CREATE TABLE KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA (ID_LOTE_ENTRADA INTEGER PRIMARY KEY, DATA_OPERACAO DATE, USUARIO VARCHAR2(30),
    ID_SETOR_INDUSTRIA INTEGER, CODIGO_SETOR INTEGER, DESCRICAO_SETOR_INDUSTRIA VARCHAR2(60), ID_MOTIVO_BLOQUEIO INTEGER,
    CODIGO_MOTIVO_BLOQUEIO INTEGER, DESCRICAO_MOTIVO_BLOQUEIO VARCHAR2(60));
CREATE TABLE KRELO_PCP__ITEM_TABELA_PCP (SEQUENCIAL_PRODUTO INTEGER, ID_TABELA_PCP INTEGER, RASTREABILIDADE VARCHAR2(40),
    PRIMARY KEY (SEQUENCIAL_PRODUTO, ID_TABELA_PCP));
CREATE TABLE KRELO_PCP__LINHA_PRODUCAO (ID_LINHA_PRODUCAO INTEGER PRIMARY KEY, CODIGO_EMPRESA INTEGER, DESCRICAO VARCHAR2(60),
    SIF INTEGER, ATIVA INTEGER);
CREATE TABLE KRELO_PCP__MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO INTEGER PRIMARY KEY, CODIGO_MOTIVO_BLOQUEIO INTEGER,
    DESCRICAO VARCHAR2(60), TIPO VARCHAR2(1), ATIVO INTEGER);
CREATE TABLE KRELO_PCP__PALLET (ID_PALLET INTEGER PRIMARY KEY, DATA_ABERTURA DATE);
CREATE TABLE KRELO_PCP__SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA INTEGER PRIMARY KEY, CODIGO_SETOR INTEGER, DESCRICAO VARCHAR2(60), ATIVO INTEGER);
CREATE TABLE KRELO_PCP__TABELA_PCP (ID_TABELA_PCP INTEGER PRIMARY KEY, DESCRICAO VARCHAR2(60), DATA_PROGRAMACAO DATE,
    ID_LINHA_PRODUCAO INTEGER, CODIGO_EMPRESA INTEGER);
CREATE TABLE KRELO_PEC__DESTINO_ABATE (ID_DESTINO_ABATE INTEGER PRIMARY KEY, SIGLA VARCHAR2(5), DESCRICAO VARCHAR2(60),
    TIPO_DESTINO VARCHAR2(1), ATIVO INTEGER);
CREATE TABLE KRELO_PEC__PESAGEM_DESOSSA (ID_PESAGEM INTEGER PRIMARY KEY, ID_LOTE_ENTRADA INTEGER UNIQUE);
CREATE TABLE KRELO_VEN__ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO INTEGER PRIMARY KEY, ID_LOTE_DEVOLUCAO INTEGER);
CREATE TABLE KRELO_VEN__ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO INTEGER PRIMARY KEY);
CREATE TABLE KRELO_VEN__LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO INTEGER PRIMARY KEY);
CREATE TABLE KRELO_VEN__ORDEM_VENDA (ID_ORDEM_VENDA INTEGER PRIMARY KEY, ID_DESTINO_ABATE INTEGER, DESCRICAO VARCHAR2(60),
    PAIS_DESTINO INTEGER, CODIGO_EMPRESA INTEGER, DATA_CRIACAO DATE);
CREATE TABLE KRELO_VEN__PRODUTO (SEQUENCIAL_PRODUTO INTEGER PRIMARY KEY, CODIGO_PRODUTO INTEGER, DESCRICAO VARCHAR2(60));
CREATE TABLE ROUTINE_LOG (N INTEGER PRIMARY KEY, CALL VARCHAR2(60));
)";

// Adding 0.5 moves the day boundary from noon to midnight. jdn is then the calendar day, and the
// remainder is rounded to whole seconds. Rounding can reach 86400, which rolls over into the next
// day. For example, jd 2451545.0 gives day 2451545 and 43200 seconds, so the text is "01/01/2000
// 12:00:00"; jd 2451544.5 gives no seconds and prints only "01/01/2000".
QString dateText(double jd)
{
    const double jdn = std::floor(jd + 0.5);
    long long secs = std::llround((jd + 0.5 - jdn) * 86400.0);
    qint64 day = static_cast<qint64>(jdn);
    if (secs >= 86400) {
        ++day;
        secs -= 86400;
    }
    QString s = QDate::fromJulianDay(day).toString(QStringLiteral("dd/MM/yyyy"));
    if (secs)
        s += QStringLiteral(" %1:%2:%3")
                 .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                 .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(secs % 60, 2, 10, QLatin1Char('0'));
    return s;
}

// Throws DbError with SQLite's last message for db and no error code.
[[noreturn]] void fail(sqlite3* db)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Visits every parameter slot of the prepared statement. A slot named "?N" takes the N-th value in
// binds; any other slot, including an unnamed '?' or a ':name', takes the value at its own
// position. A slot with no matching value throws.
void bindAll(sqlite3_stmt* st, const std::vector<Bind>& binds)
{
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        // For "?3", atoi reads 3. A name that has no number after '?' reads as 0 and is refused by
        // the check below.
        const int ordinal = name && name[0] == '?' ? std::atoi(name + 1) : i;
        if (ordinal < 1 || static_cast<size_t>(ordinal) > binds.size())
            throw DbError(QStringLiteral("no value for parameter %1").arg(ordinal));
        const Bind& b = binds[static_cast<size_t>(ordinal - 1)];
        if (const auto* v = std::get_if<long long>(&b)) {
            sqlite3_bind_int64(st, i, *v);
        } else if (const auto* d = std::get_if<double>(&b)) {
            sqlite3_bind_double(st, i, *d);
        } else if (const auto* t = std::get_if<QString>(&b)) {
            // An empty string is bound as NULL, as Oracle treats empty text as NULL.
            if (t->isEmpty()) {
                sqlite3_bind_null(st, i);
            } else {
                const QByteArray u = t->toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed at the end
                // of this block.
                sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            }
        } else if (const auto* dt = std::get_if<Date>(&b)) {
            sqlite3_bind_double(st, i, dt->julian);
        } else {
            // Any other alternative of Bind binds NULL.
            sqlite3_bind_null(st, i);
        }
    }
}

}  // namespace

// Column names are looked up once. An unknown name fails the test but the method carries on,
// putting "?" in that column's place. Each row becomes its picked cells joined by '|', and rows
// are joined by ';'. For example, with columns A,B,C, a row 1|2|3 and pick({"C","A"}), the result
// is "3|1".
QString Result::pick(std::initializer_list<const char*> names) const
{
    std::vector<qsizetype> at;
    for (const char* n : names) {
        const qsizetype i = columns.indexOf(QString::fromUtf8(n));
        if (i < 0)
            ADD_FAILURE() << "no column " << n << " in " << columns.join(u',').toStdString();
        at.push_back(i);
    }
    QStringList out;
    for (const QStringList& row : cells) {
        QStringList picked;
        for (qsizetype i : at)
            picked << (i >= 0 ? row.at(i) : QStringLiteral("?"));
        out << picked.join(u'|');
    }
    return out.join(u';');
}

Date date(int y, int m, int d, int h, int mi, int s)
{
    // QDate's Julian day number marks the noon of that date, so subtracting 0.5 gives midnight;
    // date(2000,1,1,12,0,0) is 2451545 - 0.5 + 0.5 = 2451545.0.
    return {static_cast<double>(QDate(y, m, d).toJulianDay()) - 0.5 + (h * 3600 + mi * 60 + s) / 86400.0};
}

// Joins the expected rows with ';', the same form that pick() produces.
QString rows(std::initializer_list<const char*> r)
{
    QStringList out;
    for (const char* row : r)
        out << QString::fromUtf8(row);
    return out.join(u';');
}

DialectDb::DialectDb()
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw DbError(QStringLiteral("cannot open an in-memory database"));
    // The user is set before registerOracleFunctions and registerStandInRoutines are handed a
    // pointer to state.
    state.user = QStringLiteral("KRELO_TESTE");
    db::sqlite::registerOracleFunctions(db_, &state);
    createSchema();
    registerStandInRoutines(db_, &state);
    translator_ = std::make_unique<db::sqlite::OracleTranslator>(standInCatalog(), db_);
}

DialectDb::~DialectDb()
{
    // The translator was given db_, so it is destroyed before the connection is closed.
    translator_.reset();
    sqlite3_close(db_);
}

void DialectDb::createSchema()
{
    exec(QString::fromUtf8(kSchema));
}

// A failing fixture statement fails the test without throwing, so later checks still run. The
// message was allocated by sqlite3_exec and is therefore freed with sqlite3_free.
void DialectDb::exec(const QString& sqliteSql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sqliteSql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << "fixture SQL failed: " << err << "\n" << sqliteSql.toStdString();
        sqlite3_free(err);
    }
}

const Translation& DialectDb::translation(const QString& oracleSql)
{
    return translator_->translate(oracleSql);
}

void DialectDb::clearCache()
{
    translator_->clearCache();
}

void DialectDb::setWindowAggregates(bool on)
{
    translator_->setWindowAggregates(on);
}

QStringList DialectDb::translated(const QString& oracleSql)
{
    return translator_->translate(oracleSql).statements;
}

// A SetRole translation runs nothing and returns an empty Result. Any other non-query kind runs
// its statement list; a Query runs only its first statement.
Result DialectDb::query(const QString& oracleSql, const std::vector<Bind>& binds)
{
    const Translation t = translator_->translate(oracleSql);
    Result r;
    if (t.kind == Translation::Kind::SetRole)
        return r;
    if (t.kind != Translation::Kind::Query) {
        // All or nothing, as the driver runs a block.
        sqlite3_exec(db_, "SAVEPOINT t", nullptr, nullptr, nullptr);
        long long changes = 0;
        try {
            for (const QString& sql : t.statements) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                    fail(db_);
                try {
                    bindAll(st, binds);
                } catch (...) {
                    sqlite3_finalize(st);
                    throw;
                }
                int rc;
                // Rows produced by a statement in the list are discarded; only the change count is
                // kept.
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
                if (rc != SQLITE_DONE) {
                    // The message is copied before finalizing, since later calls on the connection
                    // can replace SQLite's error text.
                    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
                    sqlite3_finalize(st);
                    throw DbError(msg);
                }
                sqlite3_finalize(st);
                changes += sqlite3_changes(db_);
            }
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK TO t; RELEASE t", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_exec(db_, "RELEASE t", nullptr, nullptr, nullptr);
        r.rows << QString::number(changes);
        return r;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, t.statements.first().toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(db_);
    const int n = sqlite3_column_count(st);
    std::vector<bool> isDate(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        r.columns << QString::fromUtf8(sqlite3_column_name(st, i));
        // The translation's column hint decides whether a column holds dates. The declared type is
        // consulted only when the hint is Unknown. An expression column has no declared type, so
        // it gives an empty QByteArray that never matches "DATE".
        const FieldType hint = static_cast<size_t>(i) < t.columnHints.size() ? t.columnHints[static_cast<size_t>(i)] : FieldType::Unknown;
        const QByteArray decl = QByteArray(sqlite3_column_decltype(st, i)).toUpper();
        isDate[static_cast<size_t>(i)] = hint == FieldType::DateTime || (hint == FieldType::Unknown && decl.contains("DATE"));
    }
    try {
        bindAll(st, binds);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < n; ++i) {
            // NULL prints as "NULL". Numbers in date columns go through dateText. Other floats
            // print with 15 significant digits, so 46.114 stays "46.114". Blobs print as "<blob>",
            // and text prints as stored.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: cells << QStringLiteral("NULL"); break;
            case SQLITE_INTEGER:
                cells << (isDate[static_cast<size_t>(i)] ? dateText(static_cast<double>(sqlite3_column_int64(st, i)))
                                                         : QString::number(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                cells << (isDate[static_cast<size_t>(i)] ? dateText(sqlite3_column_double(st, i))
                                                         : QString::number(sqlite3_column_double(st, i), 'g', 15));
                break;
            case SQLITE_BLOB: cells << QStringLiteral("<blob>"); break;
            default: cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); break;
            }
        }
        // rows keeps each row as a joined line for whole-result comparison, while cells keeps the
        // separate values that pick() reads.
        r.rows << cells.join(u'|');
        r.cells.push_back(cells);
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        throw DbError(msg);
    }
    sqlite3_finalize(st);
    return r;
}

}  // namespace est30::dialect_test
