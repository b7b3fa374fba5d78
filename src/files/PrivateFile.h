#pragma once
// The settings file holds passwords: its folder is created readable by its
// owner only (0700, whatever the umask), and the file itself 0600 before
// anything secret goes in.
#include <QString>

namespace est30::files {

// Creates the missing folders of path 0700 and the file 0600 when missing,
// and sets an existing file to 0600. Throws FileError.
void ensurePrivateFile(const QString& path);

}  // namespace est30::files
