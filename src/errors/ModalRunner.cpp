/*
 * Holds one replaceable modal runner in a function-local static. runModal uses that runner when
 * one is set and falls back to QDialog::exec otherwise.
 */
#include "errors/ModalRunner.h"

#include <QDialog>

namespace est30::errors {

namespace {
ModalRunner& current()
{
    static ModalRunner runner;
    return runner;
}
}  // namespace

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(current());
    current() = std::move(runner);
    return previous;
}

int runModal(QDialog& dialog)
{
    if (current())
        return current()(dialog);
    return dialog.exec();
}

}  // namespace est30::errors
