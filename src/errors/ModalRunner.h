#pragma once
// How the error windows are shown modally. Tests replace the runner to look
// at a window (or press its buttons) instead of entering a modal loop.
#include <functional>

class QDialog;

namespace est30::errors {

using ModalRunner = std::function<int(QDialog&)>;

// Returns the previous runner; an empty one restores QDialog::exec().
ModalRunner setModalRunner(ModalRunner runner);
int runModal(QDialog& dialog);

}  // namespace est30::errors
