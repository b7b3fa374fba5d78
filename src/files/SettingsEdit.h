#pragma once
// QSettings rewrites its file through QSaveFile, which takes a short write
// (a full disk, a file size limit) for success and renames the cut file over
// the whole one: every key after the cut, passwords included, is lost. An
// edit here goes to a private copy beside the file, is read back whole under
// another name, and only then replaces the file (AtomicFile).
#include <QSettings>
#include <QString>

#include <functional>

namespace est30::files {

// Creates the file private (ensurePrivateFile) when missing, applies edit
// to a copy and puts the copy in its place, unless edit changed nothing.
// Edits of the file by other processes wait for each other (a lock on the
// file), so what edit reads is what it replaces.
// Values are compared as written, so edit sets strings. Throws FileError;
// the file is then as it was.
void editSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit);

}  // namespace est30::files
