#pragma once
// The tool's standard output as a result: rows redirected to a full disk or
// a file-size limit make the run fail, never end as if they were written.
#include <QTextStream>

#include <stdexcept>

namespace est30::tool {

class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputError with the device's reason once a write has failed;
// flushing first when asked (at the end of the rows).
void checkOutput(QTextStream& out, bool flush);

}  // namespace est30::tool
