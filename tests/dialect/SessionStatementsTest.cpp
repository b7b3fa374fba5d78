// The session, server-helper and error-window statements and the anonymous
// blocks, run on the fixture database with stand-ins for the packages.
#include "DialectDb.h"
#include "ModuleStatements.h"
#include "Plant.h"

#include "db/DbError.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

namespace est30::dialect_test {
namespace {

using db::sqlite::Translation;

// Each test gets a new DialectDb filled by fillPlant, so rows inserted or deleted in one test
// never reach another.
class SessionStatements : public ::testing::Test {
protected:
    void SetUp() override { fillPlant(db); }
    DialectDb db;
};

TEST_F(SessionStatements, SessionRowsAreReadInOrderAndDeleted)
{
    // LIKE is case-sensitive, so only names starting with the upper-case prefix match:
    // '*bde*LOWER' and 'OTHER*BDE*' stay out of the selection and survive the delete. ORDER BY
    // n_value gives 10, 20, 30, and the row with a NULL c_value still appears.
    db.exec(QStringLiteral("INSERT INTO KRELO__KRELO_SESSION VALUES ('*BDE*LANGUAGE', '3', 20), ('*BDE*DEFAULT COMPANY', '7', 10), "
                           "('*bde*LOWER', 'x', 5), ('OTHER*BDE*', 'y', 1), ('*BDE*EMPTY', NULL, 30)"));
    const Result r = db.query(QStringLiteral("select * from krelo.krelo_session where name like '*BDE*%' order by n_value"));
    EXPECT_EQ(r.columns.join(u','), QStringLiteral("name,c_value,n_value"));
    EXPECT_EQ(r.joined(), rows({"*BDE*DEFAULT COMPANY|7|10", "*BDE*LANGUAGE|3|20", "*BDE*EMPTY|NULL|30"}));
    // A DELETE run through query returns one cell with the number of rows removed, here the three
    // matching rows. The Oracle form without FROM is accepted.
    EXPECT_EQ(db.query(QStringLiteral("delete krelo.krelo_session where name like '*BDE*%'")).joined(), QStringLiteral("3"));
    EXPECT_EQ(db.query(QStringLiteral("select name from krelo.krelo_session order by name")).joined(), rows({"*bde*LOWER", "OTHER*BDE*"}));
}

TEST_F(SessionStatements, ErrorTextGoesThroughThePackage)
{
    // The package call yields "Erro: " plus the first line of the message; the text after the
    // newline is dropped.
    const Result r = db.query(QStringLiteral("select krelo.pkg_erro.mensagem_erro(?) mensagem from dual"),
                              {QStringLiteral("ORA-00001: unique constraint violated\nmore")});
    // The unquoted alias comes back upper-cased, as Oracle names it.
    EXPECT_EQ(r.columns, QStringList{QStringLiteral("MENSAGEM")});
    EXPECT_EQ(r.joined(), QStringLiteral("Erro: ORA-00001: unique constraint violated"));
}

TEST_F(SessionStatements, UserAndServerClock)
{
    db.state.user = QStringLiteral("MARIA");
    // A quoted alias keeps its spelling, and USER returns db.state.user.
    const Result user = db.query(QStringLiteral("SELECT USER \"USER\" FROM DUAL"));
    EXPECT_EQ(user.columns, QStringList{QStringLiteral("USER")});
    EXPECT_EQ(user.joined(), QStringLiteral("MARIA"));

    // clockOffsetDays moves SYSDATE two days ahead. The check allows 5 seconds between the query
    // and QDateTime::currentDateTime.
    db.state.clockOffsetDays = 2;
    const Translation& t = db.translation(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    // The translation marks the SYSDATE column as DateTime, so the data layer reads it as a date
    // and time.
    ASSERT_EQ(t.columnHints.size(), 1u);
    EXPECT_EQ(t.columnHints[0], db::FieldType::DateTime);
    const Result clock = db.query(QStringLiteral("SELECT SYSDATE \"Data\", SYSDATE - TRUNC(SYSDATE) FROM DUAL"));
    EXPECT_EQ(clock.columns.first(), QStringLiteral("Data"));
    const QDateTime expected = QDateTime::currentDateTime().addDays(2);
    const QDateTime got = QDateTime::fromString(clock.cells[0][0], QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QDateTime gotMidnight = QDateTime::fromString(clock.cells[0][0], QStringLiteral("dd/MM/yyyy"));
    // A reading taken exactly at midnight prints without its time, so the date-only form is tried
    // when the full one does not parse.
    const QDateTime reading = got.isValid() ? got : gotMidnight;
    ASSERT_TRUE(reading.isValid()) << clock.cells[0][0].toStdString();
    EXPECT_LE(std::llabs(reading.secsTo(expected)), 5);
    // whole seconds: the fraction of the day is a whole number of seconds
    const double fraction = clock.cells[0][1].toDouble() * 86400.0;
    // At 06:00:00, for example, the fraction is 0.25, and 0.25 × 86400 = 21600 exactly.
    EXPECT_NEAR(fraction, std::round(fraction), 1e-3);
}

TEST_F(SessionStatements, CompanyNameAndLogoOfTheCurrentCompany)
{
    const Result name = db.query(QStringLiteral("select RAZAO_SOCIAL NOME from KRELO_FIS.EMPRESA WHERE Codigo_Empresa=?"), {1.0});
    EXPECT_EQ(name.columns, QStringList{QStringLiteral("NOME")});
    EXPECT_EQ(name.joined(), QString::fromUtf8("Frigorífico Alfa"));

    // SET_EMPRESA stores the company in db.state and GET_EMPRESA returns it, so this block must
    // run before the logo query. The logo is a BLOB, shown as "<blob>".
    db.query(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(?); END;"), {1.0});
    ASSERT_TRUE(db.state.company.has_value());
    EXPECT_EQ(*db.state.company, 1.0);
    const QString logo = QStringLiteral("SELECT LOGOTIPO FROM KRELO_FIS.EMPRESA\r\n WHERE CODIGO_EMPRESA = KRELO.PKG_KRELO.GET_EMPRESA\r\n");
    EXPECT_EQ(db.query(logo).joined(), QStringLiteral("<blob>"));
    // Mixed case, empty parentheses and lower case all resolve to the same call, and the alias
    // comes back as EMPRESA each time.
    for (const char* spelling : {"select KRELO.PKG_KRELO.Get_Empresa EMPRESA from dual", "select KRELO.PKG_KRELO.GET_EMPRESA() EMPRESA from dual",
                                 "select krelo.pkg_krelo.get_empresa empresa from dual"}) {
        const Result r = db.query(QString::fromUtf8(spelling));
        EXPECT_EQ(r.columns, QStringList{QStringLiteral("EMPRESA")}) << spelling;
        EXPECT_EQ(r.joined(), QStringLiteral("1")) << spelling;
    }
}

TEST_F(SessionStatements, NlsBlockSetsTheSessionDateFormat)
{
    // Before the block, the default format prints the date as 13-DEC-24; after it, DD/MM/YYYY is
    // used.
    EXPECT_EQ(db.query(QStringLiteral("SELECT DATE '2024-12-13' || '' FROM DUAL")).joined(), QStringLiteral("13-DEC-24"));
    // A BEGIN ... END; text is translated as Kind::Block, not as a query.
    const Translation& t = db.translation(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(t.kind, Translation::Kind::Block);
    db.query(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(db.state.nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT DATE '2024-12-13' || '' FROM DUAL")).joined(), QStringLiteral("13/12/2024"));
}

TEST_F(SessionStatements, InconsistencyBlocksRunTheirStatementsInOrder)
{
    // grava holds one call. zera holds a call and a DELETE, which the translation turns into two
    // statements. ROUTINE_LOG records the calls in the order they ran, and the DELETE empties the
    // table.
    db.exec(QStringLiteral("INSERT INTO KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, ESPECIE) VALUES (1, 'NF'), (2, 'CT')"));
    const QString grava = QStringLiteral("BEGIN") + QStringLiteral("  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                          + QStringLiteral("END;");
    const QString zera = QStringLiteral("BEGIN") + QStringLiteral("  KRELO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                         + QStringLiteral("  DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");
    EXPECT_EQ(db.translated(zera).size(), 2);
    db.query(grava);
    db.query(zera);
    EXPECT_EQ(db.query(QStringLiteral("SELECT CALL FROM ROUTINE_LOG ORDER BY N")).joined(), rows({"grava", "zera"}));
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO")).joined(), QStringLiteral("0"));
}

TEST_F(SessionStatements, BlockFailingHalfWayChangesNothing)
{
    db.exec(QStringLiteral("INSERT INTO KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)"));
    // The DELETE runs before the INSERT raises DbError. Because the count stays at 1 afterwards,
    // the block's statements are undone together.
    EXPECT_THROW(db.query(QStringLiteral("BEGIN DELETE KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO; "
                                         "INSERT INTO KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1 / 0); END;")),
                 db::DbError);
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM KRELO_FIS.INCONSISTENCIA_CONTABILIZACAO")).joined(), QStringLiteral("1"));
}

TEST_F(SessionStatements, InconsistencyGridCutsTheDescription)
{
    // Row 10's description is 300 characters long, and the grid query returns only its first 250;
    // a NULL description stays NULL. The two rows dated 01/12/2024 come first. Six decimals of the
    // Julian day are enough for dates at midnight.
    const QString longText = QString(300, u'x');
    db.exec(QStringLiteral("INSERT INTO KRELO_FIS__INCONSISTENCIA_CONTABILIZACAO VALUES "
                           "(1, %1, 10, 'NF', 'D1', '%2'), (1, %3, 11, 'CT', 'D2', 'curta'), (2, %3, 12, 'AB', 'D3', NULL)")
                .arg(date(2024, 12, 2).julian, 0, 'f', 6)
                .arg(longText)
                .arg(date(2024, 12, 1).julian, 0, 'f', 6));
    const Result r = db.query(QString::fromUtf8(sql::kInconsistencies));
    EXPECT_EQ(r.columns.join(u','), QStringLiteral("CODIGO_EMPRESA,DATA,CHAVE,ESPECIE,DOCUMENTO,DESCRICAO_ERRO,DESCRICAO"));
    EXPECT_EQ(r.pick({"CHAVE", "DATA", "DESCRICAO"}),
              QStringLiteral("12|01/12/2024|NULL;11|01/12/2024|curta;10|02/12/2024|") + QString(250, u'x'));
}

TEST(SetRole, KeepsRoleAndPasswordAndIsNotAQuery)
{
    DialectDb db;
    const struct {
        const char* sql;
        const char* role;
        const char* password;
    } cases[] = {{"SET ROLE KRELO_USER IDENTIFIED BY X", "KRELO_USER", "X"},
                 {"set role krelo_user identified by A1B2C3", "KRELO_USER", "A1B2C3"},
                 {"SET ROLE KRELO_USER IDENTIFIED BY \"Se cret\";", "KRELO_USER", "Se cret"},
                 {"SET ROLE \"Mixed\" IDENTIFIED BY 9XYZ", "Mixed", "9XYZ"}};
    for (const auto& c : cases) {
        const Translation& t = db.translation(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.kind, Translation::Kind::SetRole) << c.sql;
        EXPECT_EQ(t.role, QString::fromUtf8(c.role)) << c.sql;
        EXPECT_EQ(t.password, QString::fromUtf8(c.password)) << c.sql;
        EXPECT_TRUE(t.statements.isEmpty());
    }
}

TEST(SetRole, PasswordNeverInAnError)
{
    DialectDb db;
    // Each text is malformed in its own way: an extra word, a missing BY, an open quote, or a
    // second statement. Each must be refused with a DbError whose message leaves out the password.
    for (const char* sql : {"SET ROLE KRELO_USER IDENTIFIED BY SECRET99 EXTRA", "SET ROLE KRELO_USER IDENTIFIED SECRET99",
                            "SET ROLE KRELO_USER IDENTIFIED BY SECRET99 'oops", "SET ROLE KRELO_USER IDENTIFIED BY SECRET99; SELECT"}) {
        try {
            db.translation(QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const db::DbError& e) {
            EXPECT_FALSE(e.message().contains(QLatin1String("SECRET99"))) << e.message().toStdString();
        }
    }
}

}  // namespace
}  // namespace est30::dialect_test
