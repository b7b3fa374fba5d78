// Connection texts shown in messages or published to the host keep no
// password, wherever in the text it stands.
#include "db/DbError.h"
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
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(withoutPasswords(text), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(passwordsIn(text), c.secrets) << c.text;
    }
}

TEST(SecretText, AConnectionWithoutSchemeIsRefusedWithoutItsPassword)
{
    try {
        Session::defaultSession().openConnection(QStringLiteral("DSN=KRELO;UID=scott;PWD=tiger"), {});
        FAIL() << "a connection without scheme was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("DSN=KRELO;UID=scott;PWD=***"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QLatin1String("tiger"))) << e.message().toStdString();
    }
}
