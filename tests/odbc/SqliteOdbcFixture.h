#pragma once
// A fresh SQLite file reached through unixODBC and the SQLite ODBC driver,
// with the connection live in the default session and a Database over it.
#include "db/Database.h"
#include "db/Driver.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace est30::db::odbc::testing {

// What the tests log on with; it must never show up in a message.
inline const QString kPassword = QStringLiteral("Pw;7{secret}");

class SqliteOdbcFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Driver=<library>;Database=<file>
    QString connectionString() const;
    static QString driverLibrary();
    // Runs SQL on the file directly, bypassing ODBC (fixture data).
    void execDirect(const char* sql);

    QTemporaryDir dir_;
    QString file_;
    std::shared_ptr<Connection> conn_;
    std::unique_ptr<Database> db_;
};

}  // namespace est30::db::odbc::testing
