#pragma once
// Where an exception that escapes a guarded handler ends up. The default shows
// a plain error box; the module points it at its error window once the session
// is synchronised.
#include <QString>

#include <exception>
#include <functional>

namespace est30::forms {

using ExceptionHook = std::function<void(std::exception_ptr)>;

// Installs a hook and returns the previous one; an empty hook restores the
// plain error box.
ExceptionHook setExceptionHook(ExceptionHook hook);

// Hands an exception to the hook. A silent abort is dropped; a hook that fails
// itself falls back to the plain error box. Never throws.
void reportException(std::exception_ptr error) noexcept;

// The default hook: an error box with the exception's text.
void showPlainError(std::exception_ptr error);

// The text of an exception: what() for standard exceptions (UTF-8).
QString exceptionText(std::exception_ptr error);

bool isSilentAbort(std::exception_ptr error);

}  // namespace est30::forms
