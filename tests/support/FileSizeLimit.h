#pragma once
// A full disk without a full disk: while it lives, files this process writes
// stop at `bytes` and the write past it fails with EFBIG (SIGXFSZ, which
// would end the test program, is ignored meanwhile). The process's own limit
// and signal come back when it goes, also when an assertion returns early,
// so one failing case does not cut the files of the cases after it.
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace est30::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = saved_.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, saved_.rlim_max);
        set_ = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return set_; }

    // Back to the process's own limit, before the test reads what was written.
    void lift()
    {
        if (lifted_)
            return;
        lifted_ = true;
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_ {};
    void (*previous_)(int) = SIG_DFL;
    bool set_ = false;
    bool lifted_ = false;
};

}  // namespace est30::test
