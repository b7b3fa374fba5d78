#pragma once
// What a target path must be before the module replaces it with a file it
// wrote: a regular file (or nothing yet), writable as an office program
// would judge it, and not the database file this process has open.
#include <QString>

namespace est30::files {

// The path the file will really be written to: a symbolic link to an
// existing file is followed, so the link stays and its file is replaced.
// Throws FileError when the target must not be replaced.
QString checkTarget(const QString& path);

}  // namespace est30::files
