#include "FontLibrary.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <stdexcept>

namespace est30::reporting {
namespace {

QString stemFor(const QString& family) {
    const QString f = family.trimmed().toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")))
        return QStringLiteral("LiberationMono");
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")))
        return QStringLiteral("LiberationSerif");
    // Arial, Helvetica, MS Sans Serif and anything unknown: the sans face.
    return QStringLiteral("LiberationSans");
}

QStringList fontDirs() {
    QStringList dirs;
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << d + QStringLiteral("/fonts");
    dirs << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    dirs.removeDuplicates();
    return dirs;
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

QString FontLibrary::resolveFile(const QString& family, bool bold, bool italic) {
    static std::mutex m;
    static QHash<QString, QString> cache;
    const QString style = bold && italic ? QStringLiteral("BoldItalic")
                          : bold         ? QStringLiteral("Bold")
                          : italic       ? QStringLiteral("Italic")
                                         : QStringLiteral("Regular");
    const QString fileName = stemFor(family) + QLatin1Char('-') + style + QStringLiteral(".ttf");
    std::lock_guard lock(m);
    auto it = cache.constFind(fileName);
    if (it != cache.constEnd())
        return *it;
    QString found;
    for (const QString& dir : fontDirs()) {
        QDirIterator walk(dir, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        if (walk.hasNext()) {
            found = walk.next();
            break;
        }
    }
    cache.insert(fileName, found);
    return found;
}

int FontLibrary::faceIndex(const QString& family, bool bold, bool italic) {
    const QString path = resolveFile(family, bold, italic);
    if (path.isEmpty())
        throw std::runtime_error("no font file for " + family.toStdString() +
                                 " (install fonts-liberation)");
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].key == path)
            return static_cast<int>(i);
    faces_.push_back({path, std::make_unique<FontFace>(path)});
    return static_cast<int>(faces_.size() - 1);
}

const FontFace& FontLibrary::face(int index) const {
    std::lock_guard lock(mutex_);
    return *faces_.at(static_cast<size_t>(index)).face;
}

}  // namespace est30::reporting
