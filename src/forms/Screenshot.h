#pragma once
// Renders a window to a PNG file, for tests that want to look at a window.
#include <QString>

class QWidget;

namespace est30::forms {

// Shows the window if needed, lets posted layout and retranslation events
// settle, grabs it and writes `path` (making its folder). Returns the path;
// throws std::runtime_error when the file cannot be written.
QString saveScreenshot(QWidget* window, const QString& path);

}  // namespace est30::forms
