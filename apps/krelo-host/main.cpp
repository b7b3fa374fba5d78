// krelo-host: plays the ERP host of the EST30 module.
#include "HostOptions.h"
#include "HostWindow.h"
#include "PluginLibrary.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/SecretText.h"
#include "db/Session.h"
#include "files/FileError.h"
#include "files/TargetCheck.h"
#include "forms/Screenshot.h"
#include "server/EmbeddedKrelo.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString kTituloRelatorio = QStringLiteral("EST30 - Relatório Produção Bloqueada");

// The rows the module reads at DBSync. The password is never written there.
void writeSessionRows(est30::db::Database& db, const HostOptions& o, int language)
{
    est30::db::Query q(&db);
    q.setText(QStringLiteral("delete krelo.krelo_session where name like '*BDE*%'"));
    q.ExecSQL();
    q.setText(QStringLiteral("insert into krelo.krelo_session (name, c_value, n_value) values (:n, :c, :o)"));
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("SERVER NAME"), QFileInfo(o.db).absoluteFilePath()},
        {QStringLiteral("USER NAME"), o.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(o.company)},
        {QStringLiteral("LANGUAGE"), QString::number(language)},
    };
    int order = 0;
    for (const auto& [name, value] : rows) {
        q.bindText(QStringLiteral("n"), QStringLiteral("*BDE*") + name);
        q.bindText(QStringLiteral("c"), value);
        q.bindInteger(QStringLiteral("o"), ++order);
        q.ExecSQL();
    }
}

QWidget* reportWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == kTituloRelatorio)
            return w;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the arguments as text in the locale's encoding and turns bytes
    // that are not into U+FFFD: a picture's file name so read names another
    // file, which would be replaced. The argument itself is not shown.
    for (int i = 1; i < argc; ++i)
        if (QFile::encodeName(QFile::decodeName(argv[i])) != QByteArray(argv[i])) {
            std::fprintf(stderr,
                         "krelo-host: argument %d is not valid text in the locale's encoding; rename the file or use a "
                         "locale that reads it\n",
                         i);
            return 2;
        }
    {
        // Answered before QApplication, which needs a display.
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        const HostOptions early = HostOptions::parse(raw);
        if (early.help) {
            std::fputs(qPrintable(HostOptions::usage()), stdout);
            return 0;
        }
        if (early.version) {
            std::printf("krelo-host %s\n", EST30_VERSION);
            return 0;
        }
    }
    // Qt reads -plugin and --plugin as its own option (a Qt plug-in to load)
    // and drops it: the module's path is kept from Qt and read with the rest.
    std::vector<char*> qtArgs;
    QStringList moduleArgs;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugin") == 0) {
            moduleArgs << QString::fromLocal8Bit(argv[i]);
            if (i + 1 < argc)
                moduleArgs << QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        qtArgs.push_back(argv[i]);
    }
    int qtArgc = static_cast<int>(qtArgs.size());
    qtArgs.push_back(nullptr);
    QApplication app(qtArgc, qtArgs.data());
    const HostOptions o = HostOptions::parse(app.arguments() + moduleArgs);
    if (!o.error.isEmpty()) {
        std::fprintf(stderr, "krelo-host: %s\n", qPrintable(o.error));
        return 2;
    }
    if (!QFileInfo::exists(o.db)) {
        std::fprintf(stderr, "krelo-host: no database at %s (./run builds the demo plant)\n",
                     qPrintable(est30::db::withoutPasswords(o.db)));
        return 1;
    }

    est30::server::installEmbeddedServer();
    std::shared_ptr<est30::db::Connection> connection;
    auto hostDb = std::make_unique<est30::db::Database>(QStringLiteral("Host_DB"));
    try {
        est30::db::ConnectOptions co;
        co.user = o.user;
        connection = est30::db::Session::defaultSession().openConnection(QStringLiteral("sqlite:") + o.db, co);
        hostDb->setHandle(connection.get());
        est30::db::Query q(hostDb.get());
        q.setText(QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;"));
        q.ExecSQL();
        q.setText(QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(:empresa); END;"));
        q.bindFloat(QStringLiteral("empresa"), o.company);
        q.ExecSQL();
        writeSessionRows(*hostDb, o, o.language);
    } catch (const est30::db::DbError& e) {
        std::fprintf(stderr, "krelo-host: %s\n", qPrintable(e.message()));
        return 1;
    }
    // A picture that may not go there (the plant itself, a read-only file, a
    // folder) is refused before the module is loaded.
    if (!o.screenshot.isEmpty()) {
        try {
            est30::files::checkTarget(o.screenshot);
        } catch (const est30::files::FileError& e) {
            std::fprintf(stderr, "krelo-host: %s\n", e.what());
            return 1;
        }
    }

    PluginLibrary plugin;
    // A bare name: the loader looks in krelo-host's RUNPATH, which is the
    // module's private folder once installed and its build folder before.
    const QString pluginPath = o.plugin.isEmpty() ? QStringLiteral("libest30.so") : o.plugin;
    if (!plugin.load(pluginPath)) {
        std::fprintf(stderr, "krelo-host: %s\n", qPrintable(plugin.error()));
        return 1;
    }
    plugin.DBSync(connection.get());

    int status = 0;
    {
        HostWindow window(QFileInfo(o.db).absoluteFilePath(), o.language,
                          {[&](bool modal) { plugin.Ex_F_RProducaoBloqueada(modal); },
                           [&](int language) {
                               writeSessionRows(*hostDb, o, language);
                               plugin.DBSync(connection.get());
                           }});
        window.show();
        if (!o.screenshot.isEmpty()) {
            plugin.Ex_F_RProducaoBloqueada(false);
            if (QWidget* w = reportWindow()) {
                // A failure is the run's, not a reason to skip LibExit.
                try {
                    est30::forms::saveScreenshot(w, o.screenshot);
                    std::printf("%s\n", qPrintable(o.screenshot));
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "krelo-host: %s\n", e.what());
                    status = 1;
                }
            } else {
                status = 1;
            }
        } else {
            status = app.exec();
        }
        // The module goes before the application object it uses.
        plugin.LibExit();
        plugin.unload();
    }
    hostDb.reset();
    connection->close();
    return status;
}
