#pragma once
// The silent abort: ends the current handler and its callers without any
// message. Validation code shows its own message first, then raises it.
#include <exception>

namespace est30::forms {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort()
{
    throw SilentAbort();
}

}  // namespace est30::forms
