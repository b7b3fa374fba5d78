#pragma once
// The settings file holds passwords: its folder is created readable by its
// owner only (0700, whatever the umask), and the file itself 0600 before
// anything secret goes in.
#include <QString>

namespace est30::files {

// Creates the missing folders of path 0700 and the file 0600 when missing,
// and takes from an existing file every permission but its owner's read
// and write (never adding one). Throws FileError, also for a path that is
// not a regular file (a link to /dev/null), whose mode it leaves alone.
void ensurePrivateFile(const QString& path);

}  // namespace est30::files
