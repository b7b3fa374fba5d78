#include "forms/Screenshot.h"

#include "files/AtomicFile.h"

#include <QBuffer>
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
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot write screenshot " + path.toStdString());
    // Qt's own save truncates the target first: a failure half-way lost the
    // earlier picture, and a target such as the open database was overwritten.
    QDir().mkpath(QFileInfo(path).absolutePath());
    files::writeFileAtomically(path, png);
    return path;
}

}  // namespace est30::forms
