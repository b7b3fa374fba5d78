#pragma once
// The host's side of a session: a real database connection the host opened
// (its own "Host_DB" component, so the module's "Data_Base" is the only one
// of that name) and the session rows it writes before DBSync.
#include "TestDatabase.h"
#include "db/Query.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

namespace est30::testing {

struct SessionRow {
    QString name;
    std::optional<QString> value;  // nullopt: NULL
    int order;
};

inline void writeSessionRows(db::Database& database, const std::vector<SessionRow>& rows)
{
    db::Query q(&database);
    q.setText(QStringLiteral("insert into krelo.krelo_session (name, c_value, n_value) values (:n, :c, :o)"));
    for (const SessionRow& r : rows) {
        q.bindText(QStringLiteral("n"), r.name);
        if (r.value)
            q.bindText(QStringLiteral("c"), *r.value);
        else
            q.bindNull(QStringLiteral("c"), db::FieldType::String);
        q.bindInteger(QStringLiteral("o"), r.order);
        q.ExecSQL();
    }
}

inline int countSessionRows(db::Database& database, const QString& pattern = QStringLiteral("%"))
{
    db::Query q(&database);
    q.setText(QStringLiteral("select count(*) n from krelo.krelo_session where name like :p"));
    q.bindText(QStringLiteral("p"), pattern);
    q.Open();
    return q.Fields(0).AsInteger();
}

// A demo plant built by `est30 demo-db` at path, its user KRELO: with 3000
// lots the unblocked report's statement runs long enough for the module's
// progress box to spin the event loop, where the host's timers fire.
// Returns what the tool said when it failed, empty when it built the plant.
inline QString buildDemoPlant(const QString& path, int lots = 3000)
{
    QProcess build;
    build.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"),
                {"demo-db", path, "--lots", QString::number(lots), "--seed", "7", "--user", "KRELO"});
    build.waitForFinished(300000);
    if (build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0 && QFileInfo::exists(path))
        return {};
    return QStringLiteral("est30 demo-db failed: ") + QString::fromLocal8Bit(build.readAllStandardError());
}

// The modeless report window the module opened last and shows; nullptr when none.
inline QWidget* shownReportWindow()
{
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_RProducaoBloqueada"))
            window = w;
    return window;
}

}  // namespace est30::testing
