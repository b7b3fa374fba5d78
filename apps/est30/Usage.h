#pragma once
// What `est30 --help` and `est30 COMMAND --help` print. The manual page
// (doc/est30.1) says the same at length; keep the two in step.
#include <QString>

namespace est30::tool {

// The tool's usage: its commands, the database argument, the settings.
QString toolUsage();

// One command's usage; empty for a command the tool does not have.
QString commandUsage(const QString& command);

}  // namespace est30::tool
