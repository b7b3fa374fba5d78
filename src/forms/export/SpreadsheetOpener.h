#pragma once
// Opens a saved spreadsheet for the user: the desktop's default application
// for the file, else LibreOffice's soffice when installed, else the warning
// that nothing could open it. The path goes as a file URL, never through a
// shell; the programs get no password from the environment.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace est30::forms {

struct SpreadsheetLauncher {
    std::function<bool(const QUrl&)> openUrl;                              // the desktop's default application (xdg-open)
    std::function<QString()> findOffice;                                   // soffice's path, or empty
    std::function<bool(const QString&, const QStringList&)> startDetached;  // program, arguments

    static SpreadsheetLauncher system();
};

// Never throws: each failure falls through to the next step, the last one
// being the warning box.
void abrirPlanilha(const QString& arquivo, const SpreadsheetLauncher& launcher);

}  // namespace est30::forms
