// The KRELO objects on a real SQLite file: what the module's statements need
// of them, and createSchema() on a database that already has them.
#include "ServerTestDb.h"

#include "db/DbError.h"
#include "server/ServerSchema.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using est30::server::createSchema;
using est30::server::hasKreloSchema;
using est30::server::test::TempKreloDb;
using est30::server::test::TestSession;

namespace {

// One table or view, with the columns the module's statements use.
struct ObjectColumns {
    const char* table;
    // NAME or NAME:TYPE where the declared type matters to the dialect layer
    // (DATE marks a date column).
    std::vector<const char*> columns;
};

// Every column the module's statements name, object by object.
const std::vector<ObjectColumns> kNamedColumns = {
    {"DUAL", {"DUMMY"}},
    {"KRELO__EMPRESAS_PERMITIDAS", {"CODIGO_EMPRESA:INTEGER"}},
    {"KRELO_FIS__EMPRESA", {"CODIGO_EMPRESA:INTEGER", "RAZAO_SOCIAL:VARCHAR2(100)", "LOGOTIPO:BLOB", "SIF:INTEGER"}},
    {"KRELO_FIS__PAIS", {"ID_PAIS:INTEGER"}},
    {"KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO",
     {"CODIGO_EMPRESA:INTEGER", "DATA:DATE", "CHAVE:INTEGER", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
    {"KRELO_MAT__ALMOXARIFADO", {"CODIGO_ALMOXARIFADO:INTEGER", "CODIGO_EMPRESA:INTEGER"}},
    {"KRELO_MAT__CAMARA", {"ID_CAMARA:INTEGER", "CODIGO_CAMARA:INTEGER", "DESCRICAO", "NUMERO_CAMARA:INTEGER"}},
    {"KRELO_MAT__ENDERECO_ALMOXARIFADO",
     {"ID_ENDERECO_ALMOXARIFADO:INTEGER", "CODIGO_ALMOXARIFADO:INTEGER", "ID_CAMARA:INTEGER", "DESCRICAO"}},
    {"KRELO_PCP__LOTE_ENTRADA",
     {"ID_LOTE_ENTRADA:INTEGER", "SEQUENCIAL_PRODUTO:INTEGER", "ID_LINHA_PRODUCAO:INTEGER", "ID_TABELA_PCP:INTEGER",
      "ID_ORDEM_VENDA:INTEGER", "CODIGO_ALMOXARIFADO:INTEGER", "ID_CAMARA:INTEGER",
      "ID_ENDERECO_ALMOXARIFADO:INTEGER", "ID_PALLET:INTEGER", "ID_ITEM_RECEPCAO_PRODUTO:INTEGER",
      "ID_ITEM_LOTE_DEVOLUCAO:INTEGER", "DATA_PRODUCAO:DATE", "DATA_ABATE:DATE", "DATA_IMPRESSA:DATE",
      "NUMERO_CAIXA", "PESO:NUMBER", "BLOQUEADO:INTEGER", "CANCELADO:INTEGER"}},
    {"KRELO_PCP__HIST_BLOQUEIO_LOTE_ENTRADA",
     {"ID_LOTE_ENTRADA:INTEGER", "DATA_OPERACAO:DATE", "USUARIO", "ID_SETOR_INDUSTRIA:INTEGER",
      "ID_MOTIVO_BLOQUEIO:INTEGER"}},
    {"KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA",
     {"ID_LOTE_ENTRADA:INTEGER", "DATA_OPERACAO:DATE", "USUARIO", "ID_SETOR_INDUSTRIA:INTEGER",
      "CODIGO_SETOR:INTEGER", "DESCRICAO_SETOR_INDUSTRIA", "ID_MOTIVO_BLOQUEIO:INTEGER",
      "CODIGO_MOTIVO_BLOQUEIO:INTEGER", "DESCRICAO_MOTIVO_BLOQUEIO"}},
    {"KRELO_PCP__ITEM_TABELA_PCP", {"ID_TABELA_PCP:INTEGER", "SEQUENCIAL_PRODUTO:INTEGER", "RASTREABILIDADE"}},
    {"KRELO_PCP__LINHA_PRODUCAO",
     {"ID_LINHA_PRODUCAO:INTEGER", "CODIGO_EMPRESA:INTEGER", "DESCRICAO", "ATIVA:INTEGER", "SIF:INTEGER"}},
    {"KRELO_PCP__MOTIVO_BLOQUEIO",
     {"ID_MOTIVO_BLOQUEIO:INTEGER", "CODIGO_MOTIVO_BLOQUEIO:INTEGER", "DESCRICAO", "TIPO", "ATIVO:INTEGER"}},
    {"KRELO_PCP__PALLET", {"ID_PALLET:INTEGER", "DATA_ABERTURA:DATE"}},
    {"KRELO_PCP__SETOR_INDUSTRIA",
     {"ID_SETOR_INDUSTRIA:INTEGER", "CODIGO_SETOR:INTEGER", "CODIGO:INTEGER", "DESCRICAO", "ATIVO:INTEGER"}},
    {"KRELO_PCP__TABELA_PCP",
     {"ID_TABELA_PCP:INTEGER", "DESCRICAO", "DATA_PROGRAMACAO:DATE", "ID_LINHA_PRODUCAO:INTEGER",
      "CODIGO_EMPRESA:INTEGER"}},
    {"KRELO_PEC__DESTINO_ABATE",
     {"ID_DESTINO_ABATE:INTEGER", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO:INTEGER"}},
    {"KRELO_PEC__PESAGEM_DESOSSA", {"ID_LOTE_ENTRADA:INTEGER"}},
    {"KRELO_VEN__ITEM_LOTE_DEVOLUCAO", {"ID_ITEM_LOTE_DEVOLUCAO:INTEGER", "ID_LOTE_DEVOLUCAO:INTEGER"}},
    {"KRELO_VEN__ITEM_RECEPCAO_PRODUTO", {"ID_ITEM_RECEPCAO_PRODUTO:INTEGER"}},
    {"KRELO_VEN__LOTE_DEVOLUCAO", {"ID_LOTE_DEVOLUCAO:INTEGER"}},
    {"KRELO_VEN__ORDEM_VENDA",
     {"ID_ORDEM_VENDA:INTEGER", "DESCRICAO", "PAIS_DESTINO:INTEGER", "ID_DESTINO_ABATE:INTEGER", "DATA_CRIACAO:DATE",
      "CODIGO_EMPRESA:INTEGER"}},
    {"KRELO_VEN__PRODUTO", {"SEQUENCIAL_PRODUTO:INTEGER", "CODIGO_PRODUTO:INTEGER", "DESCRICAO"}},
};

void PrintTo(const ObjectColumns& o, std::ostream* os) { *os << o.table; }

class ServerColumns : public ::testing::TestWithParam<ObjectColumns> {};

TEST_P(ServerColumns, ExistWithTheTypesTheStatementsRelyOn)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    const ObjectColumns& object = GetParam();
    QHash<QString, QString> declared;
    // Each row is "name|type". section(0, 0) takes the name, and section(1) takes everything after
    // the first pipe.
    for (const QString& row : s.rows(QStringLiteral("SELECT name, type FROM pragma_table_xinfo('%1')").arg(object.table)))
        declared.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1));
    ASSERT_FALSE(declared.isEmpty()) << object.table << " is missing";
    for (const char* column : object.columns) {
        // A column entry splits at its first colon. "RAZAO_SOCIAL:VARCHAR2(100)" gives
        // RAZAO_SOCIAL and VARCHAR2(100). An entry with no colon gives an empty type.
        const QString name = QString::fromLatin1(column).section(QLatin1Char(':'), 0, 0);
        const QString type = QString::fromLatin1(column).section(QLatin1Char(':'), 1);
        ASSERT_TRUE(declared.contains(name)) << object.table << "." << name.toStdString();
        // Entries without a type need only exist. Typed entries must match the declared text
        // exactly.
        if (!type.isEmpty()) {
            EXPECT_EQ(declared.value(name).toStdString(), type.toStdString()) << object.table << "." << name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ServerColumns, ::testing::ValuesIn(kNamedColumns),
                         [](const auto& info) { return std::string(info.param.table); });

TEST(ServerCreateSchema, SecondRunKeepsObjectsAndRows)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // The full object list with its SQL, saved before the second run.
    const QStringList objectsBefore = s.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    const QStringList messagesBefore = s.rows(QStringLiteral("SELECT * FROM KRELO__MENSAGEM_ERRO ORDER BY 1"));
    // A row added after the first build, which the second build must keep.
    s.exec(QStringLiteral("INSERT INTO KRELO_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico Teste')"));

    // Runs on a database that already has the whole schema.
    createSchema(s.db());

    // Identical entries mean nothing was dropped, added or redefined.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), objectsBefore);
    EXPECT_EQ(s.rows(QStringLiteral("SELECT * FROM KRELO__MENSAGEM_ERRO ORDER BY 1")), messagesBefore);
    // DUAL still holds its single row X. A rerun that inserted again would show two.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT * FROM DUAL")), QStringList{QStringLiteral("X")});
    EXPECT_EQ(s.value(QStringLiteral("SELECT RAZAO_SOCIAL FROM KRELO_FIS__EMPRESA WHERE CODIGO_EMPRESA = 7")).toString(),
              QStringLiteral("Frigorífico Teste"));
}

TEST(ServerHasKreloSchema, TellsKreloFromOtherDatabases)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* setup;  // run on a fresh file; nullptr: the full schema
        bool expected;
    };
    const Case cases[] = {
        {"empty database", "", false},
        {"another application's tables", "CREATE TABLE clientes (id INTEGER); CREATE TABLE DUAL (DUMMY TEXT);", false},
        {"KRELO database", nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file: db0, db1, db2.
        const QString path = dir.filePath(QStringLiteral("db%1").arg(n++));
        sqlite3* db = nullptr;
        // sqlite3_open only opens the file, and an empty file reads as an empty database.
        sqlite3_open(path.toUtf8().constData(), &db);
        // An empty setup runs nothing and leaves the database empty.
        if (c.setup)
            sqlite3_exec(db, c.setup, nullptr, nullptr, nullptr);
        else
            createSchema(db);
        EXPECT_EQ(hasKreloSchema(db), c.expected) << c.name;
        sqlite3_close(db);
    }
}

TEST(ServerHasKreloSchema, RefusesAFileThatIsNotADatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes with no SQLite header. sqlite3_open does not read the file, so the failure
    // appears when hasKreloSchema first queries it.
    f.write(QByteArray(4096, 'x'));
    f.close();
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // A file that is not a database throws DbError instead of reading as false.
    EXPECT_THROW(hasKreloSchema(db), est30::db::DbError);
    sqlite3_close(db);
}

// The report joins tables that contribute no column (deboning weighings,
// order items, receptions, returns); unique keys let SQLite leave them out
// of the plan. (Of the chain ID -> LD SQLite drops only the last link.)
TEST(ServerKeys, LeftJoinsWithoutColumnsDropOutOfThePlan)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // EXPLAIN QUERY PLAN names each table by its alias in the detail text.
    const QStringList plan = s.rows(QStringLiteral(
        "EXPLAIN QUERY PLAN "
        "SELECT LE.ID_LOTE_ENTRADA, H.DATA_OPERACAO FROM KRELO_PCP__LOTE_ENTRADA LE "
        "  LEFT JOIN KRELO_PCP__V_HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA "
        "  LEFT JOIN KRELO_PEC__PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA "
        "  LEFT JOIN KRELO_PCP__ITEM_TABELA_PCP IT ON IT.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO "
        "                                         AND IT.ID_TABELA_PCP = LE.ID_TABELA_PCP "
        "  LEFT JOIN KRELO_VEN__ITEM_RECEPCAO_PRODUTO IP ON IP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO "
        "  LEFT JOIN KRELO_VEN__ITEM_LOTE_DEVOLUCAO ID ON ID.ID_ITEM_LOTE_DEVOLUCAO = LE.ID_ITEM_LOTE_DEVOLUCAO "
        "  LEFT JOIN KRELO_VEN__LOTE_DEVOLUCAO LD ON LD.ID_LOTE_DEVOLUCAO = ID.ID_LOTE_DEVOLUCAO"));
    const QString text = plan.join(QLatin1Char('\n'));
    // An alias counts only when followed by a space or ending the text, so " LD" does not match a
    // longer word that starts the same way.
    for (const char* alias : {" PD", " IT", " IP", " LD"})
        EXPECT_FALSE(text.contains(QLatin1String(alias) + QLatin1Char(' ')) || text.endsWith(QLatin1String(alias)))
            << alias << " still in the plan:\n" << text.toStdString();
    // H is searched by its integer primary key on ID_LOTE_ENTRADA. So, despite its name, it is a
    // table with one row per lot.
    EXPECT_TRUE(text.contains(QLatin1String("SEARCH H USING INTEGER PRIMARY KEY"))) << text.toStdString();
}

}  // namespace
