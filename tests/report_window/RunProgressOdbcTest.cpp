// The progress box over a driver without a progress callback (ODBC, as a
// plant's Oracle is reached): the statement runs on a thread of its own,
// the windows keep going, and "Cancelar" stops it on the server, as does the
// host closing its connection meanwhile.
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
    enum class Host { Waits, Cancels, ClosesTheConnection };
    struct Case {
        const char* name;
        const char* sql;
        Host host;
        const char* failure;  // in the message the run fails with; null: no failure
    };
    // 200 million generated rows: many seconds unless stopped.
    const char* kLong = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000000) "
                        "SELECT count(*) FROM c";
    const Case cases[] = {
        {"cancelled", kLong, Host::Cancels, ""},
        {"left to finish", "SELECT count(*) FROM many", Host::Waits, nullptr},
        // The host's timer inside the box: its close neither waits for the
        // statement nor frees it under the driver, and the run says why it ended.
        {"connection closed by the host", kLong, Host::ClosesTheConnection, "ORA-03114"},
    };
    for (const Case& c : cases) {
        int shown = 0;
        db::Query q(db_.get());
        q.setText(QString::fromUtf8(c.sql));
        report::RunProgress progress(&window, q, 0, [&](QProgressDialog& box) {
            ++shown;
            if (c.host == Host::Cancels)
                QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
            else if (c.host == Host::ClosesTheConnection)
                conn_->close();
        });
        QString failure;
        bool failed = false;
        try {
            progress.run([&] { q.Open(); });
        } catch (const db::DbError& e) {
            failed = true;
            failure = e.message();
        }
        EXPECT_EQ(failed, c.failure != nullptr) << c.name;
        if (c.failure) {
            EXPECT_TRUE(failure.contains(QLatin1String(c.failure))) << c.name << ": " << failure.toStdString();
        }
        EXPECT_EQ(progress.cancelled(), c.host == Host::Cancels) << c.name;
        if (failed) {
            EXPECT_EQ(shown, 1) << c.name;
        } else {
            EXPECT_EQ(q.Fields(0).AsInteger(), 10000) << c.name;
        }
    }
}

}  // namespace
