#pragma once
// The module's one container of shared services: the connection component
// every query names ("Data_Base"), what happens when it logs on by itself,
// and the localizer of the standard controls' own texts.
#include "data/Localizer.h"
#include "data/Settings.h"
#include "db/Database.h"

#include <QString>
#include <functional>

namespace est30::data {

class TDataModule_Library {
public:
    // Runs DataModuleCreate. exeFolder defaults to the folder of the running program.
    explicit TDataModule_Library(const Settings& settings = Settings::load(), const QString& exeFolder = QString());
    ~TDataModule_Library();

    est30::db::Database Database1{QStringLiteral("Data_Base")};
    // The standard controls' texts from "traducaodevexpress.ini" beside the
    // host's executable, when there is one.
    Localizer cxLocalizer;

    void DataModuleCreate(const QString& exeFolder);
    void Database1AfterConnect(est30::db::Database& sender);
    void SetEmpresa(double codigoEmpresa);

    // Where a failure while reading the translation file is reported (at load
    // the error window is not there yet): the module's start-up points it at
    // the default exception report. The data module is created all the same.
    static inline std::function<void(const QString&)> reportStartupError;

    // The parameter list the component has before the host replaces it.
    static QStringList designTimeParams(const Settings& settings);

private:
    Settings settings_;
};

// Stands for a password in any parameter list the host or a log can read.
inline const QString kSenhaOculta = QStringLiteral("********");
// The lines with the value of every password entry (a key holding
// "PASSWORD", "PASSWD" or "PWD", or a PWD/PASSWORD inside a connection
// string) replaced by kSenhaOculta; the lines without '=' that follow such
// a value (its own line breaks) are left out.
QStringList maskedParams(const QStringList& lines);

// The instance created at load; empty after LibExit.
extern TDataModule_Library* DataModule_Library;

// The folder of the running program (the host's, when loaded as a plug-in).
QString executableFolder();

}  // namespace est30::data
