#pragma once
// Writes a file so that its target is either left as it was or replaced by
// the complete new file: the data goes to a temporary file in the target's
// folder, which is flushed, synced and renamed over the target by commit().
// Anything short of commit() removes the temporary file and nothing else.
#include <QByteArray>
#include <QString>

#include <cstdio>

namespace est30::files {

class AtomicFile {
public:
    // Checks the target (checkTarget), removes what killed runs left in its
    // folder and creates the temporary file. Throws FileError.
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() const { return stream_; }
    const QString& target() const { return target_; }
    const QString& tempPath() const { return temp_; }

    // Flushes, syncs, closes and renames over the target. Throws FileError;
    // the target is then untouched.
    void commit();
    // Drops the temporary file (also done by the destructor).
    void discard();
    // Drops the temporary file and throws the FileError for errno value error.
    [[noreturn]] void failWith(int error);

private:

    QString requested_;
    QString target_;
    QString temp_;
    std::FILE* stream_ = nullptr;
};

// Replaces target with data through an AtomicFile: the whole of it, or the
// target left as it was. Throws FileError.
void writeFileAtomically(const QString& target, const QByteArray& data);

// Gives the file open as fd what the file at replaced has: owner and group
// (where this process may), mode and access list; the set-user-id and
// set-group-id bits only along with the owner or group they came with.
// Best effort: what cannot be copied is left as the new file has it.
void keepPermissionsOf(int fd, const QString& replaced);

// Syncs the folder, so that a file renamed into it keeps its new name after
// a power cut. Best effort.
void syncFolder(const QString& folder);

}  // namespace est30::files
