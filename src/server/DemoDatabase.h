#pragma once
// A deterministic demo plant: companies, lines, products, cold rooms, orders,
// and lots with their block and unblock history, for trying the module
// without a plant's Oracle server.
#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace est30::server {

struct DemoOptions {
    qint64 lots = 20000;
    quint64 seed = 1;
    // Replace an existing file; without it an existing file is refused.
    bool force = false;
    // The database user that sees every company (upper-cased).
    QString user = QStringLiteral("KRELO");
    // The password of the role KRELO_USER. Empty: the environment variable
    // EST30_ROLE_PASSWORD, then the settings file, then a new random one that
    // is written to the settings file.
    QString rolePassword;
    // Empty: $XDG_CONFIG_HOME/krelo/est30.ini.
    QString settingsFile;
    // The plant's "today": the lots' dates run up to it. Fixed, so that a
    // seed always gives the same database.
    QDate referenceDate = QDate(2025, 3, 31);
    // Where notes for the person running the build go (never a secret).
    // Empty: standard error.
    std::function<void(const QString&)> notice;
};

struct DemoSummary {
    qint64 lots = 0;
    qint64 blockedLots = 0;
    qint64 cancelledLots = 0;
    qint64 historyRows = 0;
    // Where the role password came from or went to (never the password).
    QString rolePasswordNote;
};

// Builds the demo database at path. Refuses an existing file unless
// opts.force. The file appears only when complete: it is built beside the
// target under a temporary name and renamed at the end. progress (optional)
// is called with work done and total work. Throws db::DbError.
DemoSummary buildDemoDatabase(const QString& path, const DemoOptions& opts,
                              std::function<void(qint64 done, qint64 total)> progress = {});

}  // namespace est30::server
