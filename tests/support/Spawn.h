#pragma once
// Runs a helper program (pdftotext, est30, ...) and collects what it wrote.
// posix_spawn and pipes rather than QProcess: QProcess's spawn makes the
// thread sanitizer lose track of the PDF writer's mutex and report races
// that are not there.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace est30::testing {

struct Spawned {
    int exitCode = -1;   // -1 when it did not end normally
    int signal = 0;      // the signal that ended it, if one did
    QByteArray out;
    QByteArray err;
};

// program is looked up in PATH when it holds no '/'. env entries NAME=VALUE
// are added to (or replace in) the test's own environment.
Spawned spawn(const QString& program, const QStringList& args, const QByteArray& input = {},
              const QStringList& env = {});

}  // namespace est30::testing
