// The role KRELO_USER: its password checked against a salted hash, and the
// settings file where a generated password is kept for the module.
#include "ServerTestDb.h"

#include "db/DbError.h"
#include "server/RolePassword.h"
#include "server/RoleSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace est30::server;
using est30::server::test::TempKreloDb;
using est30::server::test::TestSession;

namespace {

// A 29-character password of the kind generateRolePassword makes. The cases below vary it by one
// character, by letter case or by a trailing blank.
const QString kPassword = QStringLiteral("K7V0Q8P0G3K1Q9U5A1R7O8P8T3R5F");

TEST(ServerRolePassword, OnlyTheRightPasswordEnablesTheRole)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // Stores the hash for KRELO_USER that each case is checked against.
    setRolePassword(s.db(), QStringLiteral("KRELO_USER"), kPassword);
    struct Case {
        const char* name;
        QString role;
        QString password;
        bool accepted;
    };
    // The role name is matched without regard to case and the password exactly. The wrong password
    // differs only in its last character.
    const Case cases[] = {
        {"right password", QStringLiteral("KRELO_USER"), kPassword, true},
        {"role named in lower case", QStringLiteral("krelo_user"), kPassword, true},
        {"wrong password", QStringLiteral("KRELO_USER"), QStringLiteral("K7C2Z8T5T3O9L7H2P5A2H7Q2D7C0S"), false},
        {"password in lower case", QStringLiteral("KRELO_USER"), kPassword.toLower(), false},
        {"password with a trailing blank", QStringLiteral("KRELO_USER"), kPassword + QLatin1Char(' '), false},
        {"empty password", QStringLiteral("KRELO_USER"), QString(), false},
        {"unknown role", QStringLiteral("KRELO_ADMIN"), kPassword, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkRolePassword(s.db(), c.role, c.password), c.accepted) << c.name;
    // roleExists also ignores the case of the name.
    EXPECT_TRUE(roleExists(s.db(), QStringLiteral("krelo_user")));
    EXPECT_FALSE(roleExists(s.db(), QStringLiteral("KRELO_ADMIN")));
}

TEST(ServerRolePassword, DatabaseKeepsOnlyASaltedHash)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    setRolePassword(s.db(), QStringLiteral("KRELO_USER"), kPassword);
    // Read straight from KRELO__PAPEL to check what is kept on disk.
    const QString first = s.value(QStringLiteral("SELECT SENHA_HASH FROM KRELO__PAPEL")).toString();
    setRolePassword(s.db(), QStringLiteral("KRELO_USER"), kPassword);
    const QString second = s.value(QStringLiteral("SELECT SENHA_HASH FROM KRELO__PAPEL")).toString();
    EXPECT_FALSE(first.contains(kPassword));
    // Hashing the same password twice gives different text, so each hash carries its own random
    // salt.
    EXPECT_NE(first, second) << "each hash has its own salt";
    // A second setRolePassword for the same role replaces its row instead of adding one.
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM KRELO__PAPEL")).toInt(), 1);
    // The password is still accepted after the rehash.
    EXPECT_TRUE(checkRolePassword(s.db(), QStringLiteral("KRELO_USER"), kPassword));
}

TEST(ServerRolePassword, ADatabaseWithoutRolesRefusesEveryPassword)
{
    TempKreloDb krelo;
    TestSession s(krelo.path, QStringLiteral("KRELO"));
    // With the table gone, checkRolePassword must return false. An exception would fail the test.
    s.exec(QStringLiteral("DROP TABLE KRELO__PAPEL"));
    EXPECT_FALSE(checkRolePassword(s.db(), QStringLiteral("KRELO_USER"), kPassword));
}

TEST(ServerRolePassword, GeneratedPasswordsAre29UpperCaseLettersAndDigits)
{
    const QString a = generateRolePassword();
    const QString b = generateRolePassword();
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{29}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
    // Two draws must differ, so a fixed output fails here.
    EXPECT_NE(a, b);
}

TEST(ServerRoleSettings, StoredPasswordIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    // The krelo subfolder does not exist yet, so storing must create it.
    const QString file = dir.filePath(QStringLiteral("krelo/est30.ini"));
    // With no file, the result is an empty optional rather than an empty string.
    EXPECT_FALSE(storedRolePassword(file).has_value());

    storeRolePassword(file, kPassword);
    // fileMode keeps only the permission bits. 0600 means read and write for the owner alone.
    EXPECT_EQ(est30::server::test::fileMode(file), 0600);
    EXPECT_EQ(storedRolePassword(file).value_or(QString()), kPassword);
}

TEST(ServerRoleSettings, StoringNarrowsAnOpenFileAndKeepsItsOtherSettings)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("est30.ini"));
    {
        // The inner scope makes QSettings write the file on destruction, before its permissions
        // change.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("database/user_name"), QStringLiteral("krelo"));
        settings.setValue(QStringLiteral("database/server_name"), QStringLiteral("PLANTA01"));
    }
    // Mode 0644, readable by group and others.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    storeRolePassword(file, kPassword);

    EXPECT_EQ(est30::server::test::fileMode(file), 0600);
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("database/user_name")).toString(), QStringLiteral("krelo"));
    EXPECT_EQ(settings.value(QStringLiteral("database/server_name")).toString(), QStringLiteral("PLANTA01"));
    // The password is kept under database/role_password beside the existing keys.
    EXPECT_EQ(settings.value(QStringLiteral("database/role_password")).toString(), kPassword);
}

// Two demo builds at once, each finding no password and generating its own:
// the second to store must take the first one's, or the first plant's role
// password is stored nowhere. And an edit waits for one that is under way,
// which would otherwise put back the file it read.
TEST(ServerRoleSettings, ABuildBesideThisOneKeepsItsPasswordAndEditsWaitForEachOther)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("krelo/est30.ini"));
    const QString other = QStringLiteral("B7Q2M9X4B8T1R6W3Z5N0P2L8J4H6D");
    // The first call finds no password, stores its argument and returns it.
    EXPECT_EQ(storeRolePasswordUnlessSet(file, other), other);
    // The second call finds one stored and returns that instead of its own argument.
    EXPECT_EQ(storeRolePasswordUnlessSet(file, kPassword), other);
    EXPECT_EQ(storedRolePassword(file).value_or(QString()), other);
    EXPECT_EQ(est30::server::test::fileMode(file), 0600);

    // This thread holds an exclusive flock on the settings file. storeRolePassword on the other
    // thread must block until it is released.
    const int held = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread edit([&] {
        storeRolePassword(file, kPassword);
        done = true;
    });
    // Had the edit not waited, it would have set done within 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load()) << "the edit did not wait for the one under way";
    // storedRolePassword returns while the lock is held, so reading takes no blocking lock. The
    // file still holds the first password.
    EXPECT_EQ(storedRolePassword(file).value_or(QString()), other);
    ::close(held);
    // Closing the descriptor above released the flock, so the edit can finish.
    edit.join();
    EXPECT_EQ(storedRolePassword(file).value_or(QString()), kPassword);
}

TEST(ServerRoleSettings, AFolderThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    // A regular file named krelo occupies the name the folder needs.
    QFile blocker(dir.filePath(QStringLiteral("krelo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    try {
        storeRolePassword(dir.filePath(QStringLiteral("krelo/est30.ini")), kPassword);
        // FAIL() ends the test when no exception is thrown.
        FAIL() << "no error";
    } catch (const est30::db::DbError& e) {
        // The message must name the path but must not contain the password.
        EXPECT_TRUE(e.message().contains(QLatin1String("krelo/est30.ini"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(kPassword));
    }
}

}  // namespace
