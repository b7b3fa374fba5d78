/*
 * Creates the QApplication that all tests share, once and on first use. If the environment sets
 * neither, it first chooses the offscreen platform and a runtime directory for the user.
 * showActive makes sure that application exists, then shows a window and makes it the active one.
 */
#include "QtTestApp.h"

#include <QDir>
#include <QTest>

#include <unistd.h>

namespace est30::testing {

QApplication* qtApp()
{
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            const QString dir = QDir::temp().filePath(QStringLiteral("est30-xdg-%1").arg(getuid()));
            QDir().mkpath(dir);
            // Owner-only permissions, because a runtime directory under the XDG rules must be
            // private to its user.
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
        }
        static int argc = 1;
        static char name[] = "est30-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);  // lives until the process ends
    }();
    return app;
}

void showActive(QWidget* window)
{
    qtApp();
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace est30::testing
