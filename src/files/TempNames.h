#pragma once
// Names of the temporary files and folders written beside a target. They
// carry the host name and the process id, so that a later run can remove
// what a killed run left behind without touching the work of a live one.
#include <QString>

namespace est30::files {

// This host's name as temporary names carry it (only [A-Za-z0-9_.]).
QString hostTag();

// Whether a process of that id may run here (a process of another user
// counts as running).
bool processRuns(qint64 pid);

// ".est30-<host>-<pid>-XXXXXX<suffix>", a pattern for mkstemp/mkdtemp.
QString tempPattern(const QString& folder, const QString& suffix);

// The system's folder for scratch files: $TMPDIR where it names a folder,
// else /tmp, as the C library's own temporary files do.
QString temporaryFolder();

// Removes the temporary files and folders in folder left by processes of
// this host that no longer run. Never fails.
void removeStaleTemps(const QString& folder);

}  // namespace est30::files
