// A query and a window may outlive the connection component they were made
// for (a modeless window after LibExit). They must find that out, not read
// freed memory: run under the address sanitizer these cases fail loudly.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <memory>

using namespace est30::db;

TEST(Lifetime, QueriesThatNeverRanOutliveTheirComponent)
{
    // Given the component, made by name, or both; none of them ever ran.
    auto database = std::make_unique<Database>(QStringLiteral("Gone_Base"));
    auto given = std::make_unique<Query>(database.get());
    auto named = std::make_unique<Query>(QStringLiteral("Gone_Base"));
    ASSERT_EQ(named->database(), database.get());
    given->setText(QStringLiteral("SELECT 1 FROM DUAL"));

    database.reset();
    // The next use looks the name up again and finds nothing.
    EXPECT_THROW(given->Open(), DbError);
    EXPECT_THROW(named->database(), DbError);
    given.reset();
    named.reset();
}

TEST(Lifetime, AQueryFollowsANewComponentOfItsName)
{
    auto first = std::make_unique<Database>(QStringLiteral("Again_Base"));
    Query q(first.get());
    first.reset();
    Database second(QStringLiteral("Again_Base"));
    EXPECT_EQ(q.database(), &second);
}

TEST(Lifetime, AGuardReadsNullOnceTheComponentIsGone)
{
    DatabaseGuard guard;
    {
        Database database(QStringLiteral("Guarded_Base"));
        guard = DatabaseGuard(&database);
        EXPECT_EQ(guard.get(), &database);
    }
    EXPECT_EQ(guard.get(), nullptr);
    EXPECT_EQ(DatabaseGuard().get(), nullptr);
}
