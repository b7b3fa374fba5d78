// Each connection is one database session: its own krelo_session rows, its
// own current company, its own user and the companies that user may see.
#include "ServerTestDb.h"

#include "server/ServerCatalog.h"

#include <gtest/gtest.h>

using est30::server::test::TempKreloDb;
using est30::server::test::TestSession;

namespace {

// Every test gets a fresh database file from the TempKreloDb member, so rows seeded here never
// carry over from one test to another.
class ServerSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seeding session is destroyed when SetUp returns, so each test opens its own
        // connections. Company 3 has a null logo and JSILVA is linked only to company 2, and the
        // tests below rely on both facts.
        TestSession setup(krelo.path, QStringLiteral("KRELO"));
        setup.exec(QStringLiteral(
            "INSERT INTO KRELO_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
            "  (1, 'Frigorífico Um', x'424D01'), (2, 'Frigorífico Dois', x'424D02'), (3, 'Frigorífico Três', NULL);"
            "INSERT INTO KRELO__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES "
            "  ('KRELO', 1), ('KRELO', 2), ('KRELO', 3), ('JSILVA', 2);"));
    }
    TempKreloDb krelo;
};

TEST_F(ServerSessions, PermittedCompaniesFollowTheSessionsUser)
{
    struct Case {
        const char* user;
        const char* companies;
    };
    // NINGUEM has no link rows, so its permitted list is empty and the joined text is "".
    const Case cases[] = {{"KRELO", "1,2,3"}, {"JSILVA", "2"}, {"NINGUEM", ""}};
    // All sessions open at once on the same file.
    std::vector<std::unique_ptr<TestSession>> sessions;
    // Every session is opened before any query runs, so the view is read while three connections
    // share the file. Each connection must filter by its own user.
    for (const Case& c : cases)
        sessions.push_back(std::make_unique<TestSession>(krelo.path, QString::fromLatin1(c.user)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sessions[i]
                      ->rows(QStringLiteral("SELECT CODIGO_EMPRESA FROM KRELO__EMPRESAS_PERMITIDAS ORDER BY 1"))
                      .join(QLatin1Char(',')),
                  QString::fromLatin1(cases[i].companies))
            << cases[i].user;
}

TEST_F(ServerSessions, SessionRowsAndCompanyBelongToOneConnection)
{
    // Both sessions log in as the same user, so any difference between them comes from the
    // connection and not from the user.
    TestSession host(krelo.path, QStringLiteral("KRELO"));
    TestSession other(krelo.path, QStringLiteral("KRELO"));
    host.exec(QStringLiteral("INSERT INTO KRELO__KRELO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 10)"));
    // Only host sets a company. other never calls set_empresa, so its get_empresa yields null,
    // which value() turns into an invalid QVariant.
    host.exec(QStringLiteral("SELECT krelo__pkg_krelo__set_empresa(2)"));

    EXPECT_EQ(host.rows(QStringLiteral("SELECT NAME, C_VALUE, N_VALUE FROM KRELO__KRELO_SESSION")),
              QStringList{QStringLiteral("*BDE*LANGUAGE|3|10")});
    EXPECT_TRUE(other.rows(QStringLiteral("SELECT * FROM KRELO__KRELO_SESSION")).isEmpty());
    EXPECT_EQ(host.value(QStringLiteral("SELECT krelo__pkg_krelo__get_empresa()")).toLongLong(), 2);
    EXPECT_FALSE(other.value(QStringLiteral("SELECT krelo__pkg_krelo__get_empresa()")).isValid());
}

TEST_F(ServerSessions, SetEmpresaTakesWhatANumberParameterTakes)
{
    struct Case {
        const char* argument;
        const char* getEmpresa;  // text of GET_EMPRESA afterwards; "<null>" for null
        const char* error;       // start of the error, or nullptr
    };
    // Each case starts from company 3, so a refused argument can be seen leaving that value in
    // place. 'abc' fails with ORA-06502 and get_empresa still reads "3". Also, 2.0 reads back as
    // "2", 2.5 keeps its fraction, and ' 12 ' becomes 12.
    const Case cases[] = {
        {"7", "7", nullptr},
        {"2.0", "2", nullptr},  // company codes travel as floating-point numbers
        {"2.5", "2.5", nullptr},
        {"' 12 '", "12", nullptr},
        {"NULL", "<null>", nullptr},
        {"'abc'", "3", "ORA-06502"},  // refused: the company stays as it was
    };
    for (const Case& c : cases) {
        // A new session for each case keeps the company set by one case from reaching the next.
        TestSession s(krelo.path, QStringLiteral("KRELO"));
        s.exec(QStringLiteral("SELECT krelo__pkg_krelo__set_empresa(3)"));
        const QString error = s.errorOf(QStringLiteral("SELECT krelo__pkg_krelo__set_empresa(%1)").arg(c.argument));
        if (c.error)
            EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << c.argument << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << c.argument << ": " << error.toStdString();
        // rows() writes a null as "<null>", which is why the NULL case expects that text.
        EXPECT_EQ(s.rows(QStringLiteral("SELECT krelo__pkg_krelo__get_empresa()")).value(0), QString::fromLatin1(c.getEmpresa))
            << c.argument;
    }
}

TEST_F(ServerSessions, CurrentCompanySelectsTheLogo)
{
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    const QString logo = QStringLiteral(
        "SELECT quote(LOGOTIPO) FROM KRELO_FIS__EMPRESA WHERE CODIGO_EMPRESA = krelo__pkg_krelo__get_empresa()");
    // With no company set, the comparison is with null, so the WHERE matches no row at all rather
    // than a row with a null logo.
    EXPECT_TRUE(s.rows(logo).isEmpty()) << "no company set yet";
    s.exec(QStringLiteral("SELECT krelo__pkg_krelo__set_empresa(2.0)"));
    // quote() writes a blob as an X'..' literal and a null as NULL. This lets the stored logo
    // bytes be compared as text.
    EXPECT_EQ(s.rows(logo), QStringList{QStringLiteral("X'424D02'")});
    s.exec(QStringLiteral("SELECT krelo__pkg_krelo__set_empresa(3)"));
    EXPECT_EQ(s.rows(logo), QStringList{QStringLiteral("NULL")});
}

TEST_F(ServerSessions, SetNlsParametersSwitchesTheDateFormat)
{
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // The first check proves the format differs beforehand, so the later equality shows that the
    // call changed it.
    EXPECT_NE(s.state().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
    s.exec(QStringLiteral("SELECT krelo__set_nls_parameters()"));
    EXPECT_EQ(s.state().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
}

// The dialect layer finds routines through the catalogue: every routine the
// module calls is there, under the agreed function name, and callable.
TEST_F(ServerSessions, CatalogueNamesEveryRoutineTheModuleCalls)
{
    struct Case {
        const char* dotted;
        bool procedure;
        const char* call;  // arguments for a trial call
    };
    const Case cases[] = {
        {"KRELO.PKG_KRELO.GET_EMPRESA", false, "()"},
        {"KRELO.PKG_KRELO.SET_EMPRESA", true, "(1)"},
        {"KRELO.SET_NLS_PARAMETERS", true, "()"},
        {"KRELO.PKG_ERRO.MENSAGEM_ERRO", false, "('ORA-00942')"},
        {"KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", true, "()"},
        {"KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", true, "()"},
        {"KRELO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", false, "(1, 1234, 2460748.5)"},
        {"KRELO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", false, "(1, 'x')"},
    };
    const auto catalog = est30::server::serverCatalog();
    // The equal counts mean the catalogue holds exactly these eight routines and no others.
    EXPECT_EQ(catalog.routines.size(), qsizetype(std::size(cases)));
    // The schemas are only checked for presence. KRELO_MAT, KRELO_PEC and KRELO_VEN have no
    // routine among the cases.
    for (const char* schema : {"KRELO", "KRELO_FIS", "KRELO_MAT", "KRELO_PCP", "KRELO_PEC", "KRELO_VEN"})
        EXPECT_TRUE(catalog.schemas.contains(QLatin1String(schema))) << schema;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    for (const Case& c : cases) {
        const QString dotted = QString::fromLatin1(c.dotted);
        ASSERT_TRUE(catalog.routines.contains(dotted)) << c.dotted;
        const auto& routine = catalog.routines.value(dotted);
        // The SQL name is the dotted name in lower case, with each dot turned into a double
        // underscore. For example, KRELO.PKG_KRELO.GET_EMPRESA becomes
        // krelo__pkg_krelo__get_empresa.
        EXPECT_EQ(routine.sqlFunction, dotted.toLower().replace(QLatin1Char('.'), QLatin1String("__")));
        EXPECT_EQ(routine.procedure, c.procedure) << c.dotted;
        // Procedures are also called through SELECT. An empty error text means the trial call ran
        // without error.
        EXPECT_EQ(s.errorOf(QStringLiteral("SELECT %1%2").arg(routine.sqlFunction, QLatin1String(c.call))), QString())
            << c.dotted;
    }
}

}  // namespace
