#include "forms/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

#include <stdexcept>

namespace est30::forms {

QString saveScreenshot(QWidget* window, const QString& path)
{
    if (!window->isVisible())
        window->show();
    // Twice: a retranslation is posted, and the layout it changes is posted again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QPixmap image = window->grab();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.isNull() || !image.save(path, "PNG"))
        throw std::runtime_error("cannot write screenshot " + path.toStdString());
    return path;
}

}  // namespace est30::forms
