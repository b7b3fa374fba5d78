#include "ZipEntries.h"

#include <QFile>

#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace est30::testing {

namespace {

uint32_t le(const QByteArray& b, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > b.size())
        throw std::runtime_error("zip: read past the end");
    uint32_t v = 0;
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
    for (qsizetype i = z.size() - 22; i >= 0 && i >= z.size() - 22 - 65535; --i)
        if (le(z, i, 4) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        throw std::runtime_error("zip: no end of central directory");
    const uint32_t entries = le(z, eocd + 10, 2);
    qsizetype at = le(z, eocd + 16, 4);

    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::map<QString, QByteArray> out;
    for (uint32_t e = 0; e < entries; ++e) {
        if (le(z, at, 4) != 0x02014b50)
            throw std::runtime_error("zip: bad central directory entry");
        const uint32_t method = le(z, at + 10, 2);
        const uint32_t packed = le(z, at + 20, 4);
        const uint32_t size = le(z, at + 24, 4);
        const uint32_t nameLen = le(z, at + 28, 2), extraLen = le(z, at + 30, 2), commentLen = le(z, at + 32, 2);
        const uint32_t local = le(z, at + 42, 4);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || local == 0xFFFFFFFF)
            throw std::runtime_error("zip: ZIP64 member " + name.toStdString());
        at += 46 + nameLen + extraLen + commentLen;

        if (le(z, local, 4) != 0x04034b50)
            throw std::runtime_error("zip: bad local header");
        const qsizetype data = local + 30 + le(z, local + 26, 2) + le(z, local + 28, 2);
        if (data + packed > z.size())
            throw std::runtime_error("zip: member past the end");
        QByteArray content(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (method == 0) {
            content = z.mid(data, packed);
        } else if (method == 8) {
            size_t got = 0;
            if (libdeflate_deflate_decompress(inflater.get(), z.constData() + data, packed, content.data(), size, &got) !=
                    LIBDEFLATE_SUCCESS ||
                got != size)
                throw std::runtime_error("zip: cannot inflate " + name.toStdString());
        } else {
            throw std::runtime_error("zip: unknown method in " + name.toStdString());
        }
        out[name] = content;
    }
    return out;
}

}  // namespace est30::testing
