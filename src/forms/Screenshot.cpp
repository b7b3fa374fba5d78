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
    // Three times: a retranslation is posted, the layout it changes is posted
    // again, and a grid that sized its columns shows its scroll bar a pass later.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    const QPixmap image = window->grab();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.isNull() || !image.save(path, "PNG"))
        throw std::runtime_error("cannot write screenshot " + path.toStdString());
    return path;
}

}  // namespace est30::forms
