#include "forms/export/SpreadsheetOpener.h"

#include "data/Settings.h"
#include "forms/export/ExportTexts.h"
#include "forms/MessageDialog.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace est30::forms {

namespace {

// The program gets the host's environment less the settings' passwords.
bool startWithoutSecrets(const QString& program, const QStringList& args)
{
    if (program.isEmpty())
        return false;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(data::Settings::childEnvironment());
    return p.startDetached();
}

}  // namespace

SpreadsheetLauncher SpreadsheetLauncher::system()
{
    // xdg-open itself, as QDesktopServices runs it on a desktop, but without
    // handing on the whole environment as QDesktopServices does.
    return {[](const QUrl& url) {
                return startWithoutSecrets(QStandardPaths::findExecutable(QStringLiteral("xdg-open")),
                                           {url.toString(QUrl::FullyEncoded)});
            },
            [] { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }, startWithoutSecrets};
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
