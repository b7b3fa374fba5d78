// The data module logging on by itself, adopting a host's connection, and the
// localizer file beside the executable.
#include "TestDatabase.h"
#include "data/DataModuleLibrary.h"
#include "data/U_KRELO.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "server/RolePassword.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace est30;

namespace {

const QString kRolePassword = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123");

// Each test gets a fresh, empty plant database in a temporary folder, with the KRELO_USER role
// password stored, and settings that point to it as user ana.
class SelfLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("plant.db");
        est30::testing::TestDatabase::createEmpty(path);
        sqlite3* raw = nullptr;
        // The database is opened directly only to store the role password, and it is closed before
        // any module connects.
        sqlite3_open(path.toUtf8().constData(), &raw);
        server::setRolePassword(raw, "KRELO_USER", kRolePassword);
        sqlite3_close(raw);
        settings.uri = "sqlite:" + path;
        settings.userName = "ana";
        settings.rolePassword = kRolePassword;
    }

    // Runs sql and returns the first field of the result as a string. A null field gives an
    // invalid QVariant, which tests use to show that a statement left no value.
    QVariant scalar(db::Database& db, const QString& sql)
    {
        db::Query q(&db);
        q.setSQL({sql});
        q.Open();
        return q.Fields(0).IsNull() ? QVariant() : QVariant(q.Fields(0).AsString());
    }

    // Removed together with the fixture, and the database file goes with it.
    QTemporaryDir dir;
    QString path;
    data::Settings settings;
};

TEST_F(SelfLogin, AfterConnectSetsRoleFormatAndDefaultCompany)
{
    // An entry that is missing or not a number gives company 1, the same as the design-time value.
    struct Row {
        const char* name;
        const char* defaultCompany;  // nullptr: the entry is missing
        const char* expected;
    } rows[] = {
        {"design-time value", "1", "1"},
        {"seven", "7", "7"},
        {"not a number", "abc", "1"},
        {"missing", nullptr, "1"},
    };
    for (const auto& r : rows) {
        // A new module for each row, so each row opens its own connection.
        data::TDataModule_Library dm(settings, dir.path());
        QStringList params = dm.Database1.Params();
        // Any DEFAULT COMPANY line is removed first, so each row leaves at most one such line.
        params.removeIf([](const QString& l) { return l.startsWith("DEFAULT COMPANY="); });
        if (r.defaultCompany)
            params << QStringLiteral("DEFAULT COMPANY=%1").arg(r.defaultCompany);
        dm.Database1.setParams(params);
        dm.Database1.Open();
        EXPECT_EQ(scalar(dm.Database1, "select KRELO.PKG_KRELO.GET_EMPRESA E from dual").toString(), r.expected) << r.name;
        // SET_NLS_PARAMETERS ran: dates read as dd/mm/yyyy in text.
        EXPECT_EQ(scalar(dm.Database1, "select 'x' || TO_DATE('05/12/2024','DD/MM/YYYY') T from dual").toString(), "x05/12/2024") << r.name;
        // The user comes back upper-cased: the settings name ana and the query returns ANA.
        EXPECT_EQ(scalar(dm.Database1, "SELECT USER \"USER\" FROM DUAL").toString(), "ANA");
    }
}

TEST_F(SelfLogin, WrongRolePasswordFailsTheLogOnButKeepsTheConnection)
{
    settings.rolePassword = "WRONGPASSWORD123";
    data::TDataModule_Library dm(settings, dir.path());
    try {
        dm.Database1.Open();
        FAIL() << "the log-on should fail";
    } catch (const db::DbError& e) {
        // The message must start with the error code the test expects and must not repeat the
        // password that was given.
        EXPECT_TRUE(e.message().startsWith("ORA-01979")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("WRONGPASSWORD123"));
    }
    // The connection itself stays open after the failed log-on.
    EXPECT_TRUE(dm.Database1.Connected());
    // The statements after SET ROLE were not sent.
    EXPECT_FALSE(scalar(dm.Database1, "select KRELO.PKG_KRELO.GET_EMPRESA E from dual").isValid());
}

TEST_F(SelfLogin, RolePasswordThatCouldChangeTheStatementIsRefused)
{
    // A password holding ';' and a second statement makes Open throw DbError.
    settings.rolePassword = "X; DROP TABLE KRELO_PCP__PALLET";
    data::TDataModule_Library dm(settings, dir.path());
    EXPECT_THROW(dm.Database1.Open(), db::DbError);
}

TEST_F(SelfLogin, AdoptionRunsNoAfterConnectStatement)
{
    db::ConnectOptions o;
    o.user = "HOST";
    // The host opens its own connection as HOST, and the module then takes it over through its
    // handle.
    auto host = db::Session::defaultSession().openConnection("sqlite:" + path, o);
    data::TDataModule_Library dm(settings, dir.path());
    dm.Database1.setHandle(host.get());
    // None of the log-on statements ran: GET_EMPRESA gives no value and the user is still HOST.
    EXPECT_FALSE(scalar(dm.Database1, "select KRELO.PKG_KRELO.GET_EMPRESA E from dual").isValid());
    EXPECT_EQ(scalar(dm.Database1, "SELECT USER \"USER\" FROM DUAL").toString(), "HOST");
    // Dropping the handle leaves the host's connection open.
    dm.Database1.Close();
    EXPECT_TRUE(host->isOpen());
    // Parameters change only while no handle is held.
    dm.Database1.setHandle(host.get());
    EXPECT_THROW(dm.Database1.setParams({}), db::DbError);
}

TEST(HandleRegistry, UnknownOrClosedHandlesAreRefused)
{
    est30::testing::TestDatabase plant;
    db::Database other("Other");
    int notAConnection = 42;
    // An address that is not a registered connection is refused.
    EXPECT_THROW(other.setHandle(&notAConnection), db::DbError);
    auto conn = plant.sharedConnection();
    other.setHandle(conn.get());
    EXPECT_TRUE(other.Connected());
    // After the handle is released and the connection closed, that same handle is refused.
    other.setHandle(nullptr);
    conn->close();
    EXPECT_THROW(other.setHandle(conn.get()), db::DbError);
}

// The parameter text a host leaves in its session rows, as the module
// publishes it: every password value masked, however the host spells the
// key, wherever a connection string holds one, and when a value runs over
// several lines.
TEST(MaskedParams, NoPasswordOfTheHostsRowsIsPublished)
{
    // The text each password value is replaced with. Expected strings are built from the constant
    // itself.
    const QString m = data::kSenhaOculta;
    // Worked examples: "pwd = {Host;0Secret}" is masked whole, braces and the ';' inside included.
    // "PASSWORD=" followed by a line break stays empty and drops the next line. PASSPORT and a
    // path holding "pwd=1" are left as they are.
    const std::pair<const char*, QString> cases[] = {
        {"PASSWORD=Host0Secret\r\nLANGUAGE=2\r\n", "PASSWORD=" + m + "\r\nLANGUAGE=2"},
        {"password=Host0Secret\r\nPwd=Host0Secret\r\nUSER PASSWORD =Host0Secret\r\n",
         "password=" + m + "\r\nPwd=" + m + "\r\nUSER PASSWORD =" + m},
        {"PASSWD=Host0Secret\r\nUser_Passwd=Host0Secret\r\n", "PASSWD=" + m + "\r\nUser_Passwd=" + m},
        {"SERVER NAME=odbc:DSN=KRELO;UID=ana; pwd = {Host;0Secret}\r\n", "SERVER NAME=odbc:DSN=KRELO;UID=ana; pwd = " + m},
        {"SERVER NAME=odbc:Password=Host0Secret\r\n", "SERVER NAME=odbc:Password=" + m},
        // A value with line breaks: its other lines belong to it.
        {"PASSWORD=Host0\r\nSecret\r\nLANGUAGE=2\r\n", "PASSWORD=" + m + "\r\nLANGUAGE=2"},
        {"LANGUAGE=2\nPASSWORD=Host0\nSec\nret\nUSER NAME=ANA\n", "LANGUAGE=2\r\nPASSWORD=" + m + "\r\nUSER NAME=ANA"},
        {"PASSWORD=\r\nHost0Secret\r\n", "PASSWORD="},
        {"SERVER NAME=odbc:DSN=KRELO;PWD=Host0\r\nSecret\r\n", "SERVER NAME=odbc:DSN=KRELO;PWD=" + m},
        // Nothing else changes: an empty password, lines without '=' elsewhere.
        {"PASSWORD=\r\nLANGUAGE=2\r\nNOTE\r\n", "PASSWORD=\r\nLANGUAGE=2\r\nNOTE"},
        {"PASSPORT=kept\r\nSERVER NAME=sqlite:/plants/pwd=1/plant.db\r\n", "PASSPORT=kept\r\nSERVER NAME=sqlite:/plants/pwd=1/plant.db"},
    };
    for (const auto& [text, shown] : cases) {
        db::Database component(QStringLiteral("masked_params"));
        component.setParamsText(QString::fromUtf8(text));
        // The expected lines are joined with \r\n here, so input written with \n comes back with
        // \r\n, and no empty last line remains.
        EXPECT_EQ(data::maskedParams(component.Params()).join(QStringLiteral("\r\n")), shown) << text;
    }
}

TEST(Localizer, OptionalFileBesideTheExecutable)
{
    QTemporaryDir folder;
    {
        data::TDataModule_Library dm(data::Settings{}, folder.path());
        EXPECT_FALSE(dm.cxLocalizer.isActive());
    }
    QFile f(folder.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[English]\nsBtnOk=OK\n[Portuguese]\nsBtnOk=Confirmar\n[Spanish]\nsBtnOk=Aceptar\n");
    f.close();
    data::TDataModule_Library dm(data::Settings{}, folder.path());
    EXPECT_TRUE(dm.cxLocalizer.isActive());
    // The second language of the file.
    EXPECT_EQ(dm.cxLocalizer.text("sBtnOk", "?"), "Confirmar");
}

}  // namespace
