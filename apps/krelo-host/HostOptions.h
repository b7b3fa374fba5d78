#pragma once
// krelo-host [--db PATH] [--user NAME] [--language 1|2|3] [--company N]
//            [--plugin PATH] [--screenshot FILE] | --help | --version
#include <QString>
#include <QStringList>

struct HostOptions {
    QString db = QStringLiteral("demo/plant.db");
    QString user = QStringLiteral("KRELO");
    int language = 1;
    int company = 1;
    QString plugin;      // empty: libest30.so from the module's private folder
    QString screenshot;  // open the report modelessly, save its picture, quit
    bool help = false;
    bool version = false;
    QString error;       // set when the arguments are wrong

    static HostOptions parse(const QStringList& args);
    static QString usage();
};
