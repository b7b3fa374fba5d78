/*
 * Compresses separate chunks into raw deflate pieces that can be joined end to end into one
 * stream. libdeflate compresses each piece. zlib inflate then finds where the piece's final block
 * starts and where it ends, so the final flag can be cleared and an empty stored block appended.
 * appendStored adds uncompressed stored blocks and can close the stream.
 */
#include "forms/export/DeflateJoin.h"

#include <libdeflate.h>
#include <zlib.h>

#include <stdexcept>

namespace est30::xlsx {

// zlib's inflate stops at every block boundary with Z_BLOCK and tells the
// bit it stopped at: that finds where the last block begins and where the
// stream ends, which libdeflate does not say.
struct JoinableDeflater::Scan {
    z_stream z{};
    bool ready = false;
    // Window bits of -15 select raw deflate, with no zlib header or checksum.
    Scan() { ready = inflateInit2(&z, -15) == Z_OK; }
    ~Scan()
    {
        if (ready)
            inflateEnd(&z);
    }
};

JoinableDeflater::JoinableDeflater(int level)
    : compressor_(libdeflate_alloc_compressor(level)), scan_(std::make_unique<Scan>())
{
    if (!compressor_ || !scan_->ready) {
        if (compressor_)
            libdeflate_free_compressor(compressor_);
        throw std::runtime_error("Cannot set up the compression");
    }
}

JoinableDeflater::~JoinableDeflater()
{
    libdeflate_free_compressor(compressor_);
}

void JoinableDeflater::compress(std::string_view in, std::string& out)
{
    // An empty input appends nothing, not even a stored block.
    if (in.empty())
        return;
    const size_t at = out.size();
    const size_t bound = libdeflate_deflate_compress_bound(compressor_, in.size());
    // The 6 spare bytes hold the empty stored block that is appended below; it needs at most 5.
    out.resize(at + bound + 6);
    auto* piece = reinterpret_cast<unsigned char*>(out.data() + at);
    const size_t n = libdeflate_deflate_compress(compressor_, in.data(), in.size(), piece, bound);
    if (n == 0)
        throw std::runtime_error("Compression failed");

    z_stream& z = scan_->z;
    if (inflateReset(&z) != Z_OK)
        throw std::runtime_error("Compression check failed");
    // Room past the end: inflate then never stops for a full output.
    if (scratch_.size() < in.size() + 64)
        scratch_.resize(in.size() + 64);
    z.next_in = piece;
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(scratch_.data());
    z.avail_out = static_cast<uInt>(scratch_.size());
    uint64_t lastStart = 0;
    uint64_t end = 0;
    for (;;) {
        const int r = inflate(&z, Z_BLOCK);
        if (r != Z_OK)
            throw std::runtime_error("Compression check failed");
        if (z.data_type & 128) {
            // data_type bit 128 marks a block boundary and bit 64 marks the last block. The low 3
            // bits give the unused bits of the last byte read, so this is the exact bit position.
            const uint64_t bit = uint64_t{z.total_in} * 8 - static_cast<unsigned>(z.data_type & 7);
            if (z.data_type & 64) {
                end = bit;
                break;
            }
            lastStart = bit;
        }
        if (z.avail_out == 0 && z.avail_in == 0)
            throw std::runtime_error("Compression check failed");
    }
    // The piece must inflate back to the whole input and end inside its last byte.
    if (z.total_out != in.size() || (end + 7) / 8 != n)
        throw std::runtime_error("Compression check failed");

    // Clears BFINAL, so the piece no longer ends the stream.
    piece[lastStart / 8] &= static_cast<unsigned char>(~(1u << (lastStart % 8)));
    size_t size = n;
    const unsigned used = static_cast<unsigned>(end % 8);
    // Zeroes the padding bits after the end of the data.
    if (used != 0)
        piece[n - 1] &= static_cast<unsigned char>((1u << used) - 1);
    // The empty stored block's 3 header bits, then its LEN and NLEN from the
    // next byte boundary.
    if (used == 0 || used > 5)
        piece[size++] = 0;
    piece[size++] = 0;
    piece[size++] = 0;
    piece[size++] = 0xFF;
    piece[size++] = 0xFF;
    out.resize(at + size);
}

// Splits the input into stored blocks of at most 65535 bytes, and sets the final flag only on the
// last one. An empty input still writes one empty block. The header byte assumes the stream so far
// ends on a byte boundary, as compress leaves it.
void appendStored(std::string_view in, bool final, std::string& out)
{
    do {
        const size_t len = std::min<size_t>(in.size(), 65535);
        const bool last = final && len == in.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(len & 0xFF);
        out += static_cast<char>(len >> 8);
        out += static_cast<char>(~len & 0xFF);
        out += static_cast<char>((~len >> 8) & 0xFF);
        out.append(in.data(), len);
        in.remove_prefix(len);
    } while (!in.empty());
}

}  // namespace est30::xlsx
