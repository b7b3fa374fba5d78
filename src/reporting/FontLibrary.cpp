/*
 * Maps a family name and style to a Liberation font file, and loads each distinct file once into a
 * fixed table of faces for the process. faceIndex() first checks aliases already resolved, then
 * finds the file through resolveFile(), which has its own lock and cache. It then adds the face
 * under the library lock. count_ is published only after the slot is filled, so face() reads
 * without locking.
 */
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
    // Tested in this order: "Courier New" or any name with "mono" gives the monospaced face before
    // the "serif" test is reached.
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")))
        return QStringLiteral("LiberationMono");
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")))
        return QStringLiteral("LiberationSerif");
    // Arial, Helvetica, MS Sans Serif and anything unknown: the sans face.
    return QStringLiteral("LiberationSans");
}

// User data folders come before the system ones; removeDuplicates keeps each folder's first place,
// and the first folder holding the file wins.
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
    // "Courier New" bold and italic gives LiberationMono-BoldItalic.ttf.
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
    // An empty result is cached too, so a missing file is not searched for again in this process.
    cache.insert(fileName, found);
    return found;
}

int FontLibrary::faceIndex(const QString& family, bool bold, bool italic) {
    {
        std::lock_guard lock(mutex_);
        for (const Alias& a : aliases_)
            if (a.bold == bold && a.italic == italic && a.family == family)
                return a.index;
    }
    // resolveFile takes its own lock, so mutex_ is released around it.
    const QString path = resolveFile(family, bold, italic);
    if (path.isEmpty())
        throw std::runtime_error("no font file for " + family.toStdString() +
                                 " (install fonts-liberation)");
    std::lock_guard lock(mutex_);
    int index = -1;
    const int n = count_.load();
    // Different families can resolve to the same file, as "Arial" and "Helvetica" do, and then
    // share one face index.
    for (int i = 0; i < n && index < 0; ++i)
        if (paths_[size_t(i)] == path)
            index = i;
    if (index < 0) {
        if (n >= kMaxFaces)
            throw std::runtime_error("too many fonts");
        faces_[size_t(n)] = std::make_unique<FontFace>(path);
        paths_[size_t(n)] = path;
        index = n;
        // Stored after faces_ and paths_ are set, so face() only accepts indexes of filled slots.
        count_.store(n + 1);
    }
    aliases_.push_back({family, bold, italic, index});
    return index;
}

const FontFace& FontLibrary::face(int index) const {
    if (index < 0 || index >= count_.load())
        throw std::out_of_range("no such font face");
    return *faces_[static_cast<size_t>(index)];
}

}  // namespace est30::reporting
