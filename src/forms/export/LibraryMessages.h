#pragma once
// libxlsxwriter prints its own "[ERROR] …" and "[WARNING] …" lines on the
// process's stderr before it returns an error code, which we turn into one
// message of ours. While an instance lives, stderr goes to a scratch file;
// at the end the library's lines are dropped and anything else written
// meanwhile (by another thread of the host) goes on to the real stderr.
namespace est30::xlsx {

class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

private:
    int savedStderr_ = -1;
    int scratch_ = -1;
};

}  // namespace est30::xlsx
