#pragma once
// krelo-host [--db PATH] [--user NAME] [--language 1|2|3] [--company N]
//            [--plugin PATH] [--screenshot FILE]
#include <QString>
#include <QStringList>

struct HostOptions {
    QString db = QStringLiteral("demo/plant.db");
    QString user = QStringLiteral("KRELO");
    int language = 1;
    int company = 1;
    QString plugin;
    QString screenshot;  // open the report modelessly, save its picture, quit
    QString error;       // set when the arguments are wrong

    static HostOptions parse(const QStringList& args);
};
