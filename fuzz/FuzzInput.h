#pragma once
// Turning fuzzer bytes into the module's inputs.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace est30::fuzz {

// The bytes as UTF-8 text (invalid sequences become U+FFFD, as Qt reads them).
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Up to n pieces separated by U+0001 (the seeds use it between fields).
inline QStringList fields(const QString& s, int n)
{
    QStringList parts = s.split(QChar(1));
    while (parts.size() < n)
        parts << QString();
    return parts;
}

}  // namespace est30::fuzz
