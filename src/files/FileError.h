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

// Why writes to the regular file open for writing as fd fail now, where the
// failed write's own errno is lost (a library that does not keep it, a
// stdio error flag seen later): the errno of a write tried past the file's
// end, taken back at once (ENOSPC, EDQUOT, EFBIG, EROFS, ...); EIO when such
// writes go through.
int writeFailureReason(int fd);
// The same for the file at path, opened for writing (never created).
int writeFailureReason(const QString& path);

}  // namespace est30::files
