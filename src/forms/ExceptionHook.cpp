/*
 * Keeps one process-wide exception hook in a function-local static and routes reported exceptions
 * to it. When no hook is set, or the hook itself throws, a plain error box is shown instead.
 * Silent aborts are filtered out before either is tried.
 */
#include "forms/ExceptionHook.h"

#include "forms/MessageDialog.h"
#include "forms/SilentAbort.h"

#include <QtGlobal>

namespace est30::forms {

namespace {
ExceptionHook& currentHook()
{
    static ExceptionHook hook;
    return hook;
}
}  // namespace

ExceptionHook setExceptionHook(ExceptionHook hook)
{
    // Moving out empties the stored hook only until the next line assigns the new one.
    auto previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

bool isSilentAbort(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // The text used for anything thrown that is not a std::exception.
        return QStringLiteral("Erro desconhecido.");
    }
}

void showPlainError(std::exception_ptr error)
{
    MessageDialog::error(exceptionText(error));
}

void reportException(std::exception_ptr error) noexcept
{
    if (!error || isSilentAbort(error))
        return;
    try {
        const ExceptionHook hook = currentHook();  // a copy: the hook may replace itself
        if (hook)
            hook(error);
        else
            showPlainError(error);
        return;
    } catch (...) {
    }
    // Reached only when the hook threw. If the plain box throws too, the text goes to Qt's warning
    // log, so nothing leaves this noexcept function.
    try {
        showPlainError(error);
    } catch (...) {
        qWarning("est30: an exception could not be shown: %s", qPrintable(exceptionText(error)));
    }
}

}  // namespace est30::forms
