/*
 * Reads every member of a zip archive into a map from its name to its bytes, loading the whole
 * file into memory first. It finds the end record, then walks the central directory using that
 * record's entry count and offset, or the ZIP64 values when the locator is present. For each entry
 * it follows the local header to the data, copies it when stored or inflates it with libdeflate,
 * and checks it against its CRC with zlib. Every bounded read goes through le, and any malformed
 * or unsupported structure throws std::runtime_error.
 */
#include "ZipEntries.h"

#include <QFile>

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace est30::testing {

namespace {

// Reads an unsigned little-endian value of 1 to 8 bytes; bytes 34 12 at at with bytes 2 give
// 0x1234.
uint64_t le(const QByteArray& b, qsizetype at, int bytes)
{
    // Every read is bounds-checked here, so offsets taken from the archive, including negative
    // ones after a cast, throw instead of reading outside the buffer.
    if (at < 0 || at + bytes > b.size())
        throw std::runtime_error("zip: read past the end");
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace

std::map<QString, QByteArray> readZip(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("zip: cannot open " + path.toStdString());
    const QByteArray z = f.readAll();

    qsizetype eocd = -1;
    // Scans backwards from 22 bytes before the end and at most 65535 bytes further back, so a
    // trailing comment is skipped; for a 100-byte file, i runs from 78 down to 0.
    for (qsizetype i = z.size() - 22; i >= 0 && i >= z.size() - 22 - 65535; --i)
        if (le(z, i, 4) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        throw std::runtime_error("zip: no end of central directory");
    // Count and offset come from the classic record first; the ZIP64 branch replaces them only
    // when one of them holds its saturated value.
    uint64_t entries = le(z, eocd + 10, 2);
    qsizetype at = static_cast<qsizetype>(le(z, eocd + 16, 4));
    // ZIP64: the locator just before the end record points to the real one.
    if ((entries == 0xFFFF || at == 0xFFFFFFFF) && eocd >= 20 && le(z, eocd - 20, 4) == 0x07064b50) {
        const qsizetype end64 = static_cast<qsizetype>(le(z, eocd - 20 + 8, 8));
        if (le(z, end64, 4) != 0x06064b50)
            throw std::runtime_error("zip: bad ZIP64 end record");
        entries = le(z, end64 + 32, 8);
        at = static_cast<qsizetype>(le(z, end64 + 48, 8));
    }

    // One decompressor is reused for all members, and the unique_ptr frees it even when a later
    // check throws.
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::map<QString, QByteArray> out;
    for (uint64_t e = 0; e < entries; ++e) {
        if (le(z, at, 4) != 0x02014b50)
            throw std::runtime_error("zip: bad central directory entry");
        const uint64_t method = le(z, at + 10, 2);
        const uint32_t crc = static_cast<uint32_t>(le(z, at + 16, 4));
        uint64_t packed = le(z, at + 20, 4);
        uint64_t size = le(z, at + 24, 4);
        const qsizetype nameLen = static_cast<qsizetype>(le(z, at + 28, 2));
        const qsizetype extraLen = static_cast<qsizetype>(le(z, at + 30, 2));
        const qsizetype commentLen = static_cast<qsizetype>(le(z, at + 32, 2));
        uint64_t local = le(z, at + 42, 4);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        // The ZIP64 extra field holds, in this order, the fields marked 0xFFFFFFFF.
        for (qsizetype x = at + 46 + nameLen; x + 4 <= at + 46 + nameLen + extraLen;) {
            const uint64_t id = le(z, x, 2), len = le(z, x + 2, 2);
            if (id == 0x0001) {
                qsizetype f = x + 4;
                // The checks run in size, packed, local order, so f advances only past the fields
                // actually present.
                if (size == 0xFFFFFFFF)
                    size = le(z, f, 8), f += 8;
                if (packed == 0xFFFFFFFF)
                    packed = le(z, f, 8), f += 8;
                if (local == 0xFFFFFFFF)
                    local = le(z, f, 8), f += 8;
                if (f > x + 4 + static_cast<qsizetype>(len))
                    throw std::runtime_error("zip: short ZIP64 field in " + name.toStdString());
            }
            x += 4 + static_cast<qsizetype>(len);
        }
        // A sentinel still set here means no ZIP64 extra field supplied that value.
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || local == 0xFFFFFFFF)
            throw std::runtime_error("zip: ZIP64 member without its sizes " + name.toStdString());
        // Advanced before the member is read, so at already points to the next central entry.
        at += 46 + nameLen + extraLen + commentLen;

        if (le(z, local, 4) != 0x04034b50)
            throw std::runtime_error("zip: bad local header");
        // Uses the local header's own name and extra lengths, since its extra field may differ in
        // length from the central one.
        const qsizetype data = static_cast<qsizetype>(local + 30 + le(z, local + 26, 2) + le(z, local + 28, 2));
        if (data + static_cast<qsizetype>(packed) > z.size())
            throw std::runtime_error("zip: member past the end");
        QByteArray content(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (method == 0) {
            content = z.mid(data, static_cast<qsizetype>(packed));
        } else if (method == 8) {
            size_t got = 0;
            // Inflating must fill exactly the declared size; a shorter result is treated as
            // failure.
            if (libdeflate_deflate_decompress(inflater.get(), z.constData() + data, packed, content.data(), size, &got) !=
                    LIBDEFLATE_SUCCESS ||
                got != size)
                throw std::runtime_error("zip: cannot inflate " + name.toStdString());
        } else {
            throw std::runtime_error("zip: unknown method in " + name.toStdString());
        }
        if (crc32_z(0, reinterpret_cast<const Bytef*>(content.constData()), static_cast<size_t>(content.size())) != crc)
            throw std::runtime_error("zip: CRC mismatch in " + name.toStdString());
        // A later entry with the same name replaces the earlier one.
        out[name] = content;
    }
    return out;
}

}  // namespace est30::testing
