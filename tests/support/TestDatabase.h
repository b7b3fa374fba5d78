#pragma once
// A real embedded database for tests: a fresh file with the KRELO schemas,
// an open session as the given user adopted by a "Data_Base" component, and
// Oracle-dialect scripts run through the data-access layer.
#include "QtPrinters.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace est30::testing {

class TestDatabase {
public:
    explicit TestDatabase(const QString& user = QStringLiteral("TESTE"), const QString& name = QStringLiteral("Data_Base"));
    ~TestDatabase();

    QString path() const { return path_; }
    est30::db::Database& database() { return *db_; }
    est30::db::Connection& connection() { return *conn_; }
    std::shared_ptr<est30::db::Connection> sharedConnection() { return conn_; }

    // Runs a script of statements separated by ';' (blocks by END; or '/').
    void runScript(const QString& script);
    void runFile(const QString& path);
    // The source-tree fixture of a small plant (tests/statements/fixture.sql).
    void loadPlantFixture();

    // Creates an empty KRELO database file.
    static void createEmpty(const QString& path);

private:
    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<est30::db::Connection> conn_;
    std::unique_ptr<est30::db::Database> db_;
};

// The rows of an open query as CSV lines (header first), fields as AsString.
QStringList csvRows(est30::db::Query& q);

}  // namespace est30::testing
