/*
 * Captures stderr while a LibraryMessages object lives. The constructor points fd 2 at an unnamed
 * scratch file, under a process-wide lock. The destructor restores fd 2, reads the file back and
 * passes on each line that fromLibrary does not recognise. If the scratch file cannot be set up,
 * stderr is left alone and nothing is filtered.
 */
#include "forms/export/LibraryMessages.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace est30::xlsx {

namespace {

// fd 2 is the process's: one redirection at a time.
std::recursive_mutex& redirection()
{
    // Recursive, so a nested instance in the same thread does not deadlock. The constructor locks
    // it and only the destructor unlocks it.
    static std::recursive_mutex m;
    return m;
}

// Its forms: "[ERROR][file.c:123]: ...", "[ERROR] workbook_close(): ..."
// and "[WARNING]: ...". A host's own "[ERROR] ..." line goes on.
bool fromLibrary(const std::string& line)
{
    if (line.rfind("[ERROR][", 0) == 0 || line.rfind("[WARNING]: ", 0) == 0)
        return true;
    constexpr size_t kStart = sizeof "[ERROR] " - 1;
    if (line.rfind("[ERROR] ", 0) != 0)
        return false;
    size_t end = kStart;
    // For example, "[ERROR] workbook_close(): x" scans "workbook_close" from offset 8 and finds
    // "(): " after it. "[ERROR] Disk full" stops at 'D' with nothing scanned, so the line is kept.
    while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) ||
                                 std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
    return end > kStart && line.compare(end, 4, "(): ") == 0;
}

void writeAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0)
            return;
        data += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

LibraryMessages::LibraryMessages()
{
    redirection().lock();
    std::fflush(stderr);
    // O_TMPFILE gives a file without a name, which is removed when its last descriptor closes.
    scratch_ = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    savedStderr_ = scratch_ < 0 ? -1 : ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (savedStderr_ < 0 || ::dup2(scratch_, 2) < 0) {
        // Without a scratch file the library's lines simply show.
        if (savedStderr_ >= 0)
            ::close(savedStderr_);
        if (scratch_ >= 0)
            ::close(scratch_);
        savedStderr_ = scratch_ = -1;
    }
}

LibraryMessages::~LibraryMessages()
{
    if (savedStderr_ >= 0) {
        // Flushed first so that text still in stdio's buffer lands in the scratch file.
        std::fflush(stderr);
        ::dup2(savedStderr_, 2);
        ::close(savedStderr_);
        std::string text;
        char buf[4096];
        ::lseek(scratch_, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(scratch_, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        ::close(scratch_);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // Each line keeps its newline, and a last line without one runs to the end of the
            // text.
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(start, end - start);
            if (!fromLibrary(line))
                writeAll(2, line.data(), line.size());
            start = end;
        }
    }
    redirection().unlock();
}

}  // namespace est30::xlsx
