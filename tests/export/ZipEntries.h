#pragma once
// Reads the members of a zip file (stored or deflated) into memory: enough
// to look inside the workbooks the exports write. libdeflate inflates, zlib
// checks each member's CRC; ZIP64 sizes and offsets are read.
#include <QByteArray>
#include <QString>

#include <map>

namespace est30::testing {

// Member name -> contents. Throws std::runtime_error on a malformed file.
std::map<QString, QByteArray> readZip(const QString& path);

}  // namespace est30::testing
