// The package routines as the module's statements call them, on a real file.
#include "ServerTestDb.h"

#include <gtest/gtest.h>

using est30::server::test::TempKreloDb;
using est30::server::test::TestSession;

namespace {

// One row of a table-driven check: arguments pasted verbatim into SELECT f(...), and the single
// result cell as rows() prints it.
struct SqlCase {
    // This is raw SQL text, so strings need quotes and may be expressions such as char(9).
    const char* arguments;  // SQL argument list
    const char* expected;   // result text; "<null>" for null
};

// Each test gets its own database file and session. Members are built in declaration order, so
// krelo's file exists before s opens krelo.path.
class ServerPackages : public ::testing::Test {
protected:
    // ora_user() in this session returns KRELO.
    ServerPackages() : s(krelo.path, QStringLiteral("KRELO")) {}
    QString call(const char* function, const char* arguments)
    {
        // Takes the first row's text. value(0) on an empty list gives an empty QString. A SQL
        // error makes rows() throw DbError, which fails the test.
        return s.rows(QStringLiteral("SELECT %1(%2)").arg(QLatin1String(function), QString::fromUtf8(arguments))).value(0);
    }
    TempKreloDb krelo;
    TestSession s;
};

// 14/03/2025 as a Julian day at midnight, and the same day at 23:59:59.
#define DAY "2460748.5"
#define DAY_END "2460749.4999884259"

// 'BR' || LPAD(sif, 4, '0') || TO_CHAR(data, 'YYYYMMDD') || LPAD(empresa, 3, '0'),
// with Oracle's nulls: LPAD and TO_CHAR of null are null, || skips nulls.
TEST_F(ServerPackages, FormataCodRastreabilidade)
{
    // The layout is BR, a four-digit SIF, eight date digits and a three-digit company. For
    // example, "12, 56, DAY" pads 56 to 0056 and 12 to 012. In "1234, 12345, DAY", LPAD keeps the
    // leftmost characters, so 12345 becomes 1234 and 1234 becomes 123.
    const SqlCase cases[] = {
        {"1, 1234, " DAY, "BR123420250314001"},
        {"12, 56, " DAY, "BR005620250314012"},
        {"1, 1234, " DAY_END, "BR123420250314001"},
        {"1, 1234, 2460748.4999999999", "BR123420250314001"},  // a hair before midnight is still midnight
        {"1.0, 1234.0, " DAY, "BR123420250314001"},           // numbers read as Oracle writes them
        {"1234, 12345, " DAY, "BR123420250314123"},           // LPAD cuts what is too long
        {"2.5, 1234, " DAY, "BR1234202503142.5"},
        {"0.5, 1234, " DAY, "BR1234202503140.5"},             // .5 padded
        {"1, -5, " DAY, "BR00-520250314001"},
        {"1, '  7', " DAY, "BR0  720250314001"},
        {"NULL, 1234, " DAY, "BR123420250314"},
        {"1, NULL, " DAY, "BR20250314001"},
        {"1, '', " DAY, "BR20250314001"},                    // '' is null
        {"1, 1234, NULL", "BR1234001"},
        {"NULL, NULL, NULL", "BR"},
        {"1, 1234, '2025-03-14'", "BR123420250314001"},
    };
    // Streaming c.arguments names the failing row in the message.
    for (const SqlCase& c : cases)
        EXPECT_EQ(call("krelo_pcp__pkg_parametros__formata_cod_rastreabilidade", c.arguments).toStdString(), c.expected)
            << c.arguments;
    // A text that cannot be read as a date makes the call fail. errorOf returns the DbError
    // message, which must begin with the Oracle code.
    EXPECT_TRUE(s.errorOf(QStringLiteral("SELECT krelo_pcp__pkg_parametros__formata_cod_rastreabilidade(1, 2, 'amanhã')"))
                    .startsWith(QLatin1String("ORA-01861")));
}

// UPPER(TRIM(texto)); null for a null or blank text; the company plays no part.
TEST_F(ServerPackages, ReformataCodRastreabilidade)
{
    // For example, ' br1234-20250314-t2 ' loses its outer blanks and has its letters upper-cased.
    // A number such as 12345 comes back as its text.
    const SqlCase cases[] = {
        {"1, ' br1234-20250314-t2 '", "BR1234-20250314-T2"},
        {"1, 'BR1234'", "BR1234"},
        {"NULL, 'br1'", "BR1"},
        {"1, 'lote ação'", "LOTE AÇÃO"},
        {"1, char(9) || 'br' || char(9)", "\tBR\t"},  // TRIM takes blanks only
        {"1, 12345", "12345"},
        {"1, '   '", "<null>"},
        {"1, ''", "<null>"},
        {"1, NULL", "<null>"},
    };
    for (const SqlCase& c : cases)
        EXPECT_EQ(call("krelo_pcp__pkg_parametros__reformata_cod_rastreabilidade", c.arguments).toStdString(), c.expected)
            << c.arguments;
}

// Raw error text goes in and a message for the user comes out. An ORA-06512 line is passed over
// for the next code. ORA-20001 yields the text after the code. An unknown code gives the generic
// text plus the first non-blank line, trimmed.
TEST_F(ServerPackages, MensagemErroTellsTheUserWhatHappened)
{
    // Rewriting the stored message shows that the text is read from KRELO__MENSAGEM_ERRO, and that
    // a message with a newline (char(10)) is returned whole.
    s.exec(QStringLiteral("UPDATE KRELO__MENSAGEM_ERRO SET MENSAGEM = 'Tabela não encontrada.' || char(10) || "
                          "'Avise o suporte.' WHERE CODIGO_ERRO = 'ORA-00942'"));
    const char* generic = "Ocorreu um erro inesperado. Se o problema persistir, informe o suporte técnico.";
    struct Case {
        const char* raw;
        std::string expected;
    };
    const Case cases[] = {
        {"ORA-00942: table or view does not exist", "Tabela não encontrada.\nAvise o suporte."},
        {"Erro ao abrir a consulta:\nORA-00942: table or view does not exist", "Tabela não encontrada.\nAvise o suporte."},
        {"ORA-06512: at line 3\nORA-01722: invalid number",
         "Número inválido: um valor informado não é um número válido."},
        {"ORA-20001: Lote 123 já faturado, não pode ser bloqueado.\nORA-06512: at \"KRELO.PKG_LOTE\", line 10",
         "Lote 123 já faturado, não pode ser bloqueado."},
        {"ORA-12345: something unusual\nsecond line", std::string(generic) + "\nORA-12345: something unusual"},
        {"\n  Access violation at address 0040A1B2  \nmore", std::string(generic) + "\nAccess violation at address 0040A1B2"},
        {"", generic},
    };
    for (const Case& c : cases) {
        // Single quotes are doubled so the raw text can sit inside the SQL string literal.
        const QString raw = QString::fromUtf8(c.raw).replace(QLatin1Char('\''), QLatin1String("''"));
        // For a NULL result, value() returns an invalid QVariant whose toString() is empty, so a
        // null would fail against any expected text here.
        EXPECT_EQ(s.value(QStringLiteral("SELECT krelo__pkg_erro__mensagem_erro('%1')").arg(raw)).toString().toStdString(),
                  c.expected)
            << c.raw;
    }
    // A NULL input gets the same generic message as an empty one.
    EXPECT_EQ(s.value(QStringLiteral("SELECT krelo__pkg_erro__mensagem_erro(NULL)")).toString().toStdString(), generic);
}

// Adds two pending inconsistency rows on top of each ServerPackages database.
class ServerInconsistencies : public ServerPackages {
protected:
    // SetUp runs after the base constructor, so s is already open.
    void SetUp() override
    {
        // The second row's DATA is one day earlier, which puts it first under recorded()'s ORDER
        // BY DATA.
        s.exec(QStringLiteral(
            "INSERT INTO KRELO_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES "
            "  (1, 2460748.5, 48213, 'Nota Fiscal de Saída', 'NF 123', 'Conta contábil não parametrizada'),"
            "  (2, 2460747.5, 9921, 'Requisição de Material', 'RM 45', 'Histórico padrão não cadastrado')"));
    }
    // The recorded inconsistencies as pipe-joined rows, oldest first and then by ESPECIE.
    QStringList recorded()
    {
        return s.rows(QStringLiteral("SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                                     "FROM KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO ORDER BY DATA, ESPECIE"));
    }
    qlonglong pending() { return s.value(QStringLiteral("SELECT count(*) FROM KRELO_FIS__INCONSISTENCIA_PENDENTE")).toLongLong(); }
};

TEST_F(ServerInconsistencies, GravaRecordsThePendingOnesAndZeraClearsThem)
{
    // After this call, the recorded table holds the same rows as the pending one.
    s.exec(QStringLiteral("SELECT krelo_fis__pkg_inconsistencia_contabil__grava_inconsistencia()"));
    const QStringList expected = {
        QStringLiteral("2|2460747.5|9921|Requisição de Material|RM 45|Histórico padrão não cadastrado"),
        QStringLiteral("1|2460748.5|48213|Nota Fiscal de Saída|NF 123|Conta contábil não parametrizada"),
    };
    // Company 2's row comes first because its date is earlier.
    EXPECT_EQ(recorded(), expected);

    // The module's closing block: reset the state, then delete what it showed.
    s.exec(QStringLiteral("SAVEPOINT bloco;"
                          "SELECT krelo_fis__pkg_inconsistencia_contabil__zera_inconsistencia();"
                          "DELETE FROM KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO;"
                          "RELEASE bloco;"));
    // zera emptied the pending table, and the DELETE emptied the recorded one, both inside one
    // savepoint.
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(recorded().isEmpty());

    // A second accounting failure with nothing new records nothing.
    s.exec(QStringLiteral("SELECT krelo_fis__pkg_inconsistencia_contabil__grava_inconsistencia()"));
    // With nothing pending, grava finds nothing to copy.
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(ServerInconsistencies, ABlockRolledBackUndoesThem)
{
    // Both calls sit inside the savepoint. ROLLBACK TO must undo their writes, so the functions
    // write within this connection's transaction.
    s.exec(QStringLiteral("SAVEPOINT bloco;"
                          "SELECT krelo_fis__pkg_inconsistencia_contabil__grava_inconsistencia();"
                          "SELECT krelo_fis__pkg_inconsistencia_contabil__zera_inconsistencia();"
                          "ROLLBACK TO bloco; RELEASE bloco;"));
    EXPECT_TRUE(recorded().isEmpty());
    // The two rows from SetUp are still pending.
    EXPECT_EQ(pending(), 2);
}

TEST_F(ServerInconsistencies, AFailureReachesTheCaller)
{
    // Dropping the destination table makes grava's write fail.
    s.exec(QStringLiteral("DROP TABLE KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO"));
    // The SQLite error must come out of the function call as a DbError.
    EXPECT_TRUE(s.errorOf(QStringLiteral("SELECT krelo_fis__pkg_inconsistencia_contabil__grava_inconsistencia()"))
                    .contains(QLatin1String("no such table")));
}

}  // namespace
