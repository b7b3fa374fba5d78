// The grid model over a real query: consistent for Qt's model checker,
// lazy (the view reads only what it shows), check column edited locally.
#include "LookupTestSupport.h"
#include "db/Query.h"
#include "lookup/QueryTableModel.h"

#include <QAbstractItemModelTester>
#include <QTableView>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::lookup;
using est30::lookup_test::fillRaw;

namespace {

class ModelOverPallets : public est30::testing::WithQtApp, public ::testing::Test {
protected:
    void SetUp() override
    {
        fillRaw(db.path(),
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 600) "
                "INSERT INTO KRELO_MAT__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) "
                "SELECT I, I, 'C' || I, I % 2 FROM N");
        query.setSQL({"SELECT NUMERO_CAMARA SEL, CODIGO_CAMARA, DESCRICAO, SYSDATE DIA FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA"});
        query.Open();
    }

    est30::testing::TestDatabase db;
    db::Query query{&db.database()};
};

TEST_F(ModelOverPallets, PassesTheModelCheckerWhileFetchingAndTicking)
{
    QueryTableModel model(query);
    model.setBatchSize(64);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.reload();
    model.setCheckColumn(0);
    while (model.canFetchMore({}))
        model.fetchMore({});
    model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole);
    query.Close();
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelOverPallets, AViewReadsOnlyTheRowsItShows)
{
    QueryTableModel model(query);
    model.setBatchSize(50);
    model.reload();
    QTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    est30::testing::showActive(&view);
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LE(query.fetchedCount(), 100) << "a short view read far more rows than it shows";
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(query.fetchedCount(), 50) << "scrolling fetched nothing more";
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_TRUE(query.allFetched());
}

TEST_F(ModelOverPallets, TicksStayInTheLocalCopy)
{
    QueryTableModel model(query);
    model.setCheckColumn(0);
    model.reload();
    model.fetchAll();
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), Qt::Checked);  // NUMERO_CAMARA 1 % 2
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), Qt::Unchecked);
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(model.isChecked(1));
    EXPECT_EQ(query.valueAt(1, 0).asInt64(), 1);

    db::Query check(&db.database());
    check.setSQL({"SELECT NUMERO_CAMARA FROM KRELO_MAT.CAMARA WHERE ID_CAMARA = 2"});
    check.Open();
    EXPECT_EQ(check.Fields(0).AsInteger(), 0) << "a tick reached the database";
}

TEST_F(ModelOverPallets, ValuesKeepTheirTypeAndMappedColumnsFollowTheMap)
{
    QueryTableModel model(query);
    model.reload();
    EXPECT_EQ(model.value(0, 1).kind(), db::Value::Kind::Integer);
    EXPECT_EQ(model.value(0, 3).kind(), db::Value::Kind::DateTime);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "C1");

    model.setColumnMap({-1, 2, 1});
    model.setHeaderText(0, QString(""));
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "C1");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "CODIGO_CAMARA");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
}

}  // namespace
