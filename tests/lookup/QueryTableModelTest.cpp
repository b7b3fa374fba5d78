// The grid model over a real query: consistent for Qt's model checker, lazy
// (a view reads only what it shows), memory bounded however far the view
// goes, check column edited locally, numbers in the user's format.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "forms/ExceptionHook.h"
#include "forms/ModuleBusy.h"
#include "lookup/QueryTableModel.h"

#include <QAbstractItemModelTester>
#include <QTableView>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using est30::lookup_test::fillRaw;

namespace {

// The fixture writes 600 rooms straight into the database. NUMERO_CAMARA is I % 2, so SEL
// alternates 1, 0 from the first row, and code 600 gives MEIO 600.5.
class ModelOverRooms : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        fillRaw(db.path(),
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 600) "
                "INSERT INTO KRELO_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) "
                "SELECT I, I, 'C' || I, I % 2 FROM N");
        query.setSQL({"SELECT NUMERO_CAMARA SEL, CODIGO_CAMARA, DESCRICAO, SYSDATE DIA, CODIGO_CAMARA + 0.5 MEIO, "
                      "-CODIGO_CAMARA * 1000 NEGATIVO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA"});
    }

    est30::testing::TestDatabase db;
    db::Query query{&db.database()};
};

TEST_F(ModelOverRooms, PassesTheModelCheckerWhileFetchingAndTicking)
{
    QueryTableModel model(query);
    model.setBatchSize(64);
    // In Fatal mode, any inconsistent signal or count aborts the test while the calls below run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    query.Open();
    model.reload();
    model.setCheckColumn(0);
    model.readMore();
    model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole);
    model.fetchToEnd();
    EXPECT_EQ(model.rowCount(), 600);
    model.tickAll(QueryTableModel::Ticks::Invert);
    model.setColumnMap({0, 2, -1});
    query.Close();
    model.reload();
    // After the query is closed, a reload leaves an empty model.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelOverRooms, AViewReadsOnlyWhatItShowsAndKeepsFewRows)
{
    QueryTableModel model(query);
    model.setBatchSize(50);
    query.Open();
    model.reload();
    QTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    est30::testing::showActive(&view);
    EXPECT_GT(model.rowCount(), 0);
    // With batches of 50, at most two batches may be read to fill a 200-pixel-high view.
    EXPECT_LE(model.cache().rowsRead(), 100) << "a short view read far more rows than it shows";
    model.fetchToEnd();
    EXPECT_EQ(model.rowCount(), 600);
    // Fetching to the end reads each of the 600 rows exactly once.
    EXPECT_EQ(model.cache().rowsRead(), 600);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.data(model.index(599, 2)).toString(), "C600");
    // Multiplying both sides by 50 leaves the bound at 16 blocks: reading all 600 rows must not
    // keep all 12 blocks plus more beyond that limit.
    EXPECT_LE(model.cache().heldBlocks() * 50, 16 * 50) << "the rows read were all kept";
}

TEST_F(ModelOverRooms, TicksStayInTheLocalCopy)
{
    QueryTableModel model(query);
    model.setBatchSize(100);
    model.setCheckColumn(0);
    query.Open();
    model.reload();
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    // Row 0 is ID_CAMARA 1, whose 1 % 2 = 1 gives a ticked box. Row 1 is ID_CAMARA 2, which gives
    // 0 and an empty box.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), Qt::Checked);  // NUMERO_CAMARA 1 % 2
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), Qt::Unchecked);
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(model.isChecked(1));
    // The tick shows up in the row's own column 0 value as 1.
    EXPECT_EQ(model.value(1, 0).asInt64(), 1);
    // A tick outlives its row leaving the cache.
    model.fetchToEnd();
    EXPECT_EQ(model.text(599, 2), "C600");
    EXPECT_TRUE(model.isChecked(1));
    // Inverting all reads every row's own value once more.
    model.tickAll(QueryTableModel::Ticks::Invert);
    // After inverting, row 0 (1 in the database) and row 1 (ticked locally) become unticked. Row
    // 599 (ID 600, 0 in the database) becomes ticked.
    EXPECT_FALSE(model.isChecked(0));
    EXPECT_FALSE(model.isChecked(1));
    EXPECT_TRUE(model.isChecked(599));

    db::Query check(&db.database());
    check.setSQL({"SELECT NUMERO_CAMARA FROM KRELO_MAT.CAMARA WHERE ID_CAMARA = 2"});
    check.Open();
    // The database still holds 0 for ID_CAMARA 2, so the tick on row 1 stayed in the model.
    EXPECT_EQ(check.Fields(0).AsInteger(), 0) << "a tick reached the database";
}

TEST_F(ModelOverRooms, ValuesKeepTheirTypeTextsFollowTheLocale)
{
    QueryTableModel model(query);
    query.Open();
    model.reload();
    EXPECT_EQ(model.value(0, 1).kind(), db::Value::Kind::Integer);
    EXPECT_EQ(model.value(0, 3).kind(), db::Value::Kind::DateTime);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "C1");

    const struct {
        QLocale locale;
        const char* half;      // 1.5
        const char* negative;  // -1000
        const char* big;       // 600.5: no thousands separator
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "1,5", "-1000", "600,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.5", "-1000", "600.5"},
        {QLocale(QLocale::German, QLocale::Germany), "1,5", "-1000", "600,5"},
    };
    model.fetchToEnd();
    for (const auto& c : cases) {
        // Only the decimal mark follows the locale. No case shows a thousands separator, even for
        // -1000.
        model.setLocale(c.locale);
        EXPECT_EQ(model.data(model.index(0, 4)).toString(), c.half) << c.locale.name().toStdString();
        EXPECT_EQ(model.data(model.index(0, 5)).toString(), c.negative) << c.locale.name().toStdString();
        EXPECT_EQ(model.text(599, 4), c.big) << c.locale.name().toStdString();
    }
    // The numeric column 4 is right-aligned; the text column 2 is not.
    EXPECT_EQ(model.data(model.index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, 0);

    // In the map, -1 makes an empty display column. Columns 1 and 2 then show query columns 2
    // (DESCRICAO) and 1 (CODIGO_CAMARA).
    model.setColumnMap({-1, 2, 1});
    model.setHeaderText(0, QString(""));
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "C1");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "CODIGO_CAMARA");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
}

}  // namespace

namespace {

// A row the grid paints but cannot read (the connection went meanwhile) is
// reported once the paint is over, from the event loop: as module code, so
// a LibExit the host's timer calls inside that error window waits for it
// instead of freeing the window under it.
TEST_F(ModelOverRooms, AFailureWhilePaintingIsReportedAsModuleCode)
{
    QStringList reported;
    bool busy = false;
    auto previous = forms::setExceptionHook([&](std::exception_ptr e) {
        reported << forms::exceptionText(e);
        busy = forms::moduleBusy();
    });
    QueryTableModel model(query);
    model.setBatchSize(10);
    query.Open();
    model.reload();
    // With batches of 10 and all 600 rows read, row 300 is no longer held. Reading it requires
    // running the statement again.
    model.fetchToEnd();
    ASSERT_EQ(model.rowCount(), 600);
    db.connection().close();
    // After the connection is closed, the read fails. data() gives an empty string and keeps the
    // error for later.
    EXPECT_EQ(model.data(model.index(300, 1)).toString(), QString());  // a block read again from the top
    EXPECT_TRUE(reported.isEmpty()) << "reported inside the paint";
    // The deferred report is delivered only when the event loop runs. busy records that the hook
    // ran while module code was marked busy.
    QCoreApplication::processEvents();
    forms::setExceptionHook(previous);
    EXPECT_EQ(reported, QStringList{"ORA-03114: not connected to ORACLE"});
    EXPECT_TRUE(busy);
}

}  // namespace
