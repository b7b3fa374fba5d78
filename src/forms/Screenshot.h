#pragma once
// Renders a window to a PNG file, for tests that want to look at a window.
#include <QString>

class QWidget;

namespace est30::forms {

// Shows the window if needed, lets posted layout and retranslation events
// settle, grabs it and writes `path` (making its folder) as every file the
// module replaces: whole, or the earlier file left as it was. Returns the
// path; throws std::runtime_error (files::FileError for a target that must
// not be replaced or cannot be written).
QString saveScreenshot(QWidget* window, const QString& path);

}  // namespace est30::forms
