#pragma once
// Deflate data in pieces that join into one stream, as a zip member needs
// it: libdeflate compresses a block of bytes a few times faster than zlib's
// streaming deflate, but only into a whole stream whose last block is
// marked final. joinable() turns such a stream into one that further
// deflate data may follow: the final mark taken off its last block and an
// empty stored block appended (what zlib's Z_SYNC_FLUSH ends with), so the
// piece ends on a byte boundary. Each piece stands alone (no references
// into the one before), which deflate allows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace est30::xlsx {

class JoinableDeflater {
public:
    explicit JoinableDeflater(int level = 1);
    ~JoinableDeflater();
    JoinableDeflater(const JoinableDeflater&) = delete;
    JoinableDeflater& operator=(const JoinableDeflater&) = delete;

    // Appends to out the compressed bytes of in (not empty) as a non-final
    // piece. Throws std::runtime_error on an internal failure.
    void compress(std::string_view in, std::string& out);

private:
    struct Scan;
    libdeflate_compressor* compressor_ = nullptr;
    std::unique_ptr<Scan> scan_;
    std::string scratch_;
};

// Appends in as stored blocks; final marks the last of them as the end of
// the stream (an empty in then gives one empty final block).
void appendStored(std::string_view in, bool final, std::string& out);

}  // namespace est30::xlsx
