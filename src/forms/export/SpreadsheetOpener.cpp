#include "forms/export/SpreadsheetOpener.h"

#include "forms/export/ExportTexts.h"
#include "forms/MessageDialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace est30::forms {

SpreadsheetLauncher SpreadsheetLauncher::system()
{
    return {[](const QUrl& url) { return QDesktopServices::openUrl(url); },
            [] { return QStandardPaths::findExecutable(QStringLiteral("soffice")); },
            [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); }};
}

namespace {

template <typename F>
bool attempt(F&& f) noexcept
{
    try {
        return f();
    } catch (...) {
        return false;
    }
}

}  // namespace

void abrirPlanilha(const QString& arquivo, const SpreadsheetLauncher& launcher)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath());
    if (attempt([&] { return launcher.openUrl && launcher.openUrl(url); }))
        return;
    // A URL rather than the path: a name starting with '-' cannot pass for an option.
    if (attempt([&] {
            const QString office = launcher.findOffice ? launcher.findOffice() : QString();
            return !office.isEmpty() && launcher.startDetached &&
                   launcher.startDetached(office, {url.toString()});
        }))
        return;
    try {
        MessageDialog::showWithCaption(MsgType::Warning, exporttexts::kAdvertenciaTitulo, exporttexts::kSemPlanilha,
                                       {MsgButton::OK});
    } catch (...) {
        // nothing more to tell the user with
    }
}

}  // namespace est30::forms
