// The bounded row cache over a forward-only query on a real database: any
// row can be read in any order, only a few blocks are ever held, and going
// back behind the query's position runs the statement again.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "lookup/RowCache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace est30;
using namespace est30::lookup;
using est30::lookup_test::fillRaw;

namespace {

constexpr int kRows = 5000;

class RowCacheOverRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        fillRaw(db.path(),
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 5000) "
                "INSERT INTO KRELO_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) SELECT I, I * 10, 'C' || I FROM N");
        query.setUnidirectional(true);
        query.setSQL({"SELECT CODIGO_CAMARA, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA"});
        query.Open();
    }

    int code(RowCache& cache, int row) { return static_cast<int>(cache.row(row).at(0).asInt64()); }

    est30::testing::TestDatabase db;
    db::Query query{&db.database()};
};

TEST_F(RowCacheOverRooms, AnyRowInAnyOrderWithFewBlocksHeld)
{
    RowCache cache(query, 100, 2);
    cache.reset();
    // Each step: the row asked for, and whether the statement had to run
    // again to get there (the row lies behind the query and is not held).
    const struct {
        int row;
        bool reruns;
    } steps[] = {
        {0, false},    {150, false}, {99, false},  // block 0, block 1, block 0 held
        {4999, false},                             // forward: skipped to, block 1 let go
        {120, true},                               // behind and let go: from the top
        {4990, false},                             // forward again from row 200
        {1, false},                                // the first rows are always held
        {2500, true},  {2400, true}, {2650, false},
    };
    int runs = cache.runs();
    for (const auto& s : steps) {
        EXPECT_EQ(code(cache, s.row), (s.row + 1) * 10) << "row " << s.row;
        EXPECT_EQ(cache.runs() - runs, s.reruns ? 1 : 0) << "row " << s.row;
        runs = cache.runs();
        EXPECT_LE(cache.heldBlocks(), 2) << "row " << s.row;
    }
}

TEST_F(RowCacheOverRooms, ReadingToTheEndCountsWithoutKeeping)
{
    RowCache cache(query, 64, 3);
    cache.reset();
    EXPECT_FALSE(cache.complete());
    EXPECT_TRUE(cache.reach(10));
    EXPECT_EQ(cache.known(), 64);
    cache.readToEnd();
    EXPECT_TRUE(cache.complete());
    EXPECT_EQ(cache.known(), kRows);
    EXPECT_LE(cache.heldBlocks(), 3);
    EXPECT_EQ(cache.rowsRead(), kRows);
    // The last rows are held: showing them costs nothing more.
    EXPECT_EQ(code(cache, kRows - 1), kRows * 10);
    EXPECT_EQ(cache.rowsRead(), kRows);
    EXPECT_FALSE(cache.reach(kRows));
    EXPECT_THROW(cache.row(kRows), std::out_of_range);
}

TEST_F(RowCacheOverRooms, EmptyShortAndClosedResults)
{
    const struct {
        const char* sql;
        int rows;
    } cases[] = {
        {"SELECT CODIGO_CAMARA FROM KRELO_MAT.CAMARA WHERE ID_CAMARA < 0", 0},
        {"SELECT CODIGO_CAMARA FROM KRELO_MAT.CAMARA WHERE ID_CAMARA = 7", 1},
        {"SELECT CODIGO_CAMARA FROM KRELO_MAT.CAMARA WHERE ID_CAMARA <= 100", 100},  // exactly one block
    };
    for (const auto& c : cases) {
        query.setSQL({c.sql});
        query.Open();
        RowCache cache(query, 100, 2);
        cache.reset();
        cache.readToEnd();
        EXPECT_EQ(cache.known(), c.rows) << c.sql;
        EXPECT_TRUE(cache.complete()) << c.sql;
        if (c.rows > 0) {
            EXPECT_NO_THROW(cache.row(c.rows - 1)) << c.sql;
        }
        EXPECT_THROW(cache.row(c.rows), std::out_of_range) << c.sql;
    }
    query.Close();
    RowCache closed(query);
    closed.reset();
    EXPECT_TRUE(closed.complete());
    EXPECT_EQ(closed.known(), 0);
}

}  // namespace
