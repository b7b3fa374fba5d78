// Connection texts shown in messages or published to the host keep no
// password, wherever in the text it stands.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/SecretText.h"
#include "db/Session.h"

#include <gtest/gtest.h>

using namespace est30::db;

TEST(SecretText, EveryPasswordValueIsHiddenAndTheRestKept)
{
    struct Case {
        const char* text;
        const char* shown;
        QStringList secrets;
    };
    const Case cases[] = {
        {"odbc:DSN=KRELO;UID=scott;PWD=tiger", "odbc:DSN=KRELO;UID=scott;PWD=***", {"tiger"}},
        {"odbc:PWD=tiger;DSN=KRELO", "odbc:PWD=***;DSN=KRELO", {"tiger"}},
        {"Driver={Oracle 19};Password={a;b}}c};UID=x", "Driver={Oracle 19};Password=***;UID=x", {"a;b}c"}},
        {"DSN=A; pwd = tiger ;Pwd=lion", "DSN=A; pwd = ***;Pwd=***", {"tiger", "lion"}},
        {"PWD=", "PWD=***", {}},
        {"Password={never closed", "Password=***", {"{never closed"}},
        {"DSN=KRELO;MYPWD=kept;PASSWORDS=kept", "DSN=KRELO;MYPWD=kept;PASSWORDS=kept", {}},
        {"sqlite:/plants/pwd=1/plant.db", "sqlite:/plants/pwd=1/plant.db", {}},
        {"", "", {}},
        // What a driver reading quotes or a closing brace loosely takes for the password.
        {"DSN=A;Password=\"a;b\";UID=x", "DSN=A;Password=***;UID=x", {"a;b"}},
        {"Password=\"a\"\"b\"", "Password=***", {"a\"b"}},
        {"PWD='a;b''c';UID=x", "PWD=***;UID=x", {"a;b'c"}},
        {"PWD={a}b;UID=x", "PWD=***;UID=x", {"{a}b"}},
        // A string that starts with the key, in a message or an option.
        {"--db=PWD=tiger;DSN=KRELO", "--db=PWD=***;DSN=KRELO", {"tiger"}},
        {"--password=tiger", "--password=***", {"tiger"}},
        {"connect 'PWD=tiger;DSN=KRELO' failed", "connect 'PWD=***;DSN=KRELO' failed", {"tiger"}},
        {"DSN=K;UID=jo\xC3\xA3o;PWD=s\xC3\xA9nha\xE2\x82\xAC", "DSN=K;UID=jo\xC3\xA3o;PWD=***", {"s\xC3\xA9nha\xE2\x82\xAC"}},
        {"EST30_PASSWORD_FILE=/x;OLDPWD=/home", "EST30_PASSWORD_FILE=/x;OLDPWD=/home", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(withoutPasswords(text).toStdString(), c.shown) << c.text;
        EXPECT_EQ(passwordsIn(text).join(QLatin1Char('|')).toStdString(), c.secrets.join(QLatin1Char('|')).toStdString()) << c.text;
    }
}

TEST(SecretText, AConnectionWithoutSchemeIsRefusedWithoutItsPassword)
{
    // Without a ':' the string has no scheme; with one further on (a port),
    // what stands before it reads as an unknown scheme.
    struct Case {
        const char* uri;
        const char* shown;
    };
    const Case cases[] = {
        {"DSN=KRELO;UID=scott;PWD=tiger", "DSN=KRELO;UID=scott;PWD=***"},
        {"UID=scott;PWD=tiger;DBQ=plant:1521/KRELO", "uid=scott;pwd=***;dbq=plant:"},
    };
    for (const Case& c : cases) {
        try {
            Session::defaultSession().openConnection(QString::fromUtf8(c.uri), {});
            ADD_FAILURE() << "accepted: " << c.uri;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.shown))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("tiger"))) << e.message().toStdString();
        }
    }
}

// A driver that quotes the failing statement in its message, as some
// servers do ("... near 'IDENTIFIED BY x'"): the password of a SET ROLE (or
// any IDENTIFIED BY) stays out of the error the caller gets, however it is
// written; the rest of the message and the error number stay.
class EchoingConnection : public Connection {
public:
    std::unique_ptr<Cursor> execute(const BoundStatement& stmt) override
    {
        throw DbError(QStringLiteral("ORA-00933: SQL command not properly ended near '%1'").arg(stmt.sql), 933);
    }
    bool isOpen() const override { return true; }
    void close() override {}
};

TEST(SecretText, AStatementsPasswordLeavesTheDriversMessage)
{
    struct Case {
        const char* sql;
        QStringList secrets;
    };
    const Case cases[] = {
        {"SET ROLE KRELO_USER IDENTIFIED BY Role0Secret", {"Role0Secret"}},
        {"set role krelo_user identified by Role0Secret;", {"Role0Secret"}},
        {"SET ROLE KRELO_USER IDENTIFIED\n  BY\tRole0Secret\n", {"Role0Secret"}},
        {"SET ROLE KRELO_USER IDENTIFIED BY \"Role 0;Secret\"", {"Role 0;Secret"}},
        {"SET ROLE KRELO_USER IDENTIFIED BY Role'0/*Secret", {"Role'0/*Secret"}},
        {"SET ROLE A IDENTIFIED BY One0Secret, B IDENTIFIED BY Two0Secret", {"One0Secret", "Two0Secret"}},
        {"ALTER USER ana IDENTIFIED BY \"Never closed Secret", {"Never closed Secret"}},
        {"SELECT 'IDENTIFIED' FROM DUAL", {}},
        // Comments between the words, as a server reads them.
        {"ALTER USER ana IDENTIFIED /* new one */ BY/**/Pw0Secret ACCOUNT UNLOCK", {"Pw0Secret"}},
        {"CREATE USER ana\n  IDENTIFIED -- by the desk\n  BY -- below\n  \"Pw 0Secret\"\n  DEFAULT TABLESPACE users",
         {"Pw 0Secret"}},
        {"CREATE USER ana IDENTIFIED BY \"Pw\"\"0Secret\"", {"Pw\"\"0Secret", "Pw\"0Secret"}},
        {"ALTER USER ana IDENTIFIED BY 'Pw 0Secret'", {"Pw 0Secret"}},
        {"ALTER USER ana IDENTIFIED BY New0Secret REPLACE Old0Secret", {"New0Secret", "Old0Secret"}},
        {"ALTER USER ana IDENTIFIED BY \"New 0Secret\" /* was */ REPLACE \"Old 0Secret\"", {"New 0Secret", "Old 0Secret"}},
        {"ALTER USER ana IDENTIFIED BY VALUES 'S:0Secret0F3A'", {"S:0Secret0F3A"}},
        {"SET ROLE A IDENTIFIED BY Two0, B IDENTIFIED BY Two0Secret", {"Two0", "Two0Secret"}},
        {"BEGIN EXECUTE IMMEDIATE 'ALTER USER ana IDENTIFIED BY \"Pw0Secret\"'; END;", {"Pw0Secret"}},
    };
    Session::defaultSession().registerScheme(QStringLiteral("echo"),
                                             [](const QString&, const ConnectOptions&) { return std::make_shared<EchoingConnection>(); });
    auto conn = Session::defaultSession().openConnection(QStringLiteral("echo:x"), {});
    Database database(QStringLiteral("echo_db"));
    database.setHandle(conn.get());
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(identifiedByPasswords(sql).join(QLatin1Char('|')).toStdString(), c.secrets.join(QLatin1Char('|')).toStdString()) << c.sql;
        Query q(&database);
        q.setText(sql);
        try {
            q.ExecSQL();
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-00933: SQL command not properly ended near '"))) << c.sql;
            EXPECT_EQ(e.code(), 933) << c.sql;
            EXPECT_EQ(QString::fromStdString(e.what()), e.message()) << c.sql;
            // As written and as meant: every secret here ends in "Secret".
            EXPECT_FALSE(e.message().contains(QLatin1String("Secret"))) << e.message().toStdString();
            if (c.secrets.isEmpty()) {
                EXPECT_TRUE(e.message().contains(sql)) << e.message().toStdString();
            }
        }
    }
}
