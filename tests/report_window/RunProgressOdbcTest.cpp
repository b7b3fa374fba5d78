// The progress box over a driver without a progress callback (ODBC, as a
// plant's Oracle is reached): the statement runs on a thread of its own,
// the windows keep going, and "Cancelar" stops it on the server.
#include "QtTestApp.h"
#include "SqliteOdbcFixture.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "report/window/RunProgress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace est30;
using est30::db::odbc::testing::SqliteOdbcFixture;

namespace {

class OdbcRunProgress : public SqliteOdbcFixture {};

TEST_F(OdbcRunProgress, CancelStopsTheStatementAndALeftRunFinishes)
{
    est30::testing::qtApp();
    QWidget window;
    struct Case {
        const char* name;
        const char* sql;
        bool cancel;
    };
    const Case cases[] = {
        // 200 million generated rows: many seconds unless cancelled.
        {"cancelled", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000000) "
                      "SELECT count(*) FROM c", true},
        {"left to finish", "SELECT count(*) FROM many", false},
    };
    for (const Case& c : cases) {
        int shown = 0;
        db::Query q(db_.get());
        q.setText(QString::fromUtf8(c.sql));
        report::RunProgress progress(&window, q, 0, [&](QProgressDialog& box) {
            ++shown;
            if (c.cancel)
                QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
        });
        bool failed = false;
        try {
            progress.run([&] { q.Open(); });
        } catch (const db::DbError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.cancel) << c.name;
        EXPECT_EQ(progress.cancelled(), c.cancel) << c.name;
        if (c.cancel) {
            EXPECT_EQ(shown, 1) << c.name;
        } else {
            EXPECT_EQ(q.Fields(0).AsInteger(), 10000) << c.name;
        }
    }
}

}  // namespace
