#pragma once
// A file the module was asked to write could not be written, or must not be
// replaced. The message names the file and the reason, in the user's terms.
#include <QString>

#include <stdexcept>

namespace est30::files {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    // Writing path failed with errno value error (a full disk, a lost mount...).
    static FileError writeFailed(const QString& path, int error);
};

}  // namespace est30::files
