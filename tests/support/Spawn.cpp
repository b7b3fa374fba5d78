/*
 * Runs a program with its three standard streams on pipes, writes the given input to its stdin
 * while reading its stdout and stderr, then waits for it and reports how it ended. The child's
 * environment is the test's own with the caller's NAME=VALUE entries laid over it by
 * mergedEnvironment. Every pipe is made close-on-exec, so only the dup2'd copies at descriptors 0,
 * 1 and 2 reach the child. A failure to start comes back as a message in err with exitCode left at
 * -1.
 */
#include "Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace est30::testing {

namespace {

// Keeps each inherited entry whose name no extra entry names, then appends every extra entry, so a
// name given in extra appears once, with its new value. Example: environ holding LC_ALL=C and
// extra {"LC_ALL=pt_BR.UTF-8"} yield only LC_ALL=pt_BR.UTF-8, placed last. An entry without '=' is
// compared whole, as its own name.
std::vector<std::string> mergedEnvironment(const QStringList& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const QString& x : extra)
            replaced |= x.section(QLatin1Char('='), 0, 0).toStdString() == name;
        if (!replaced)
            env.push_back(entry);
    }
    for (const QString& x : extra)
        env.push_back(x.toStdString());
    return env;
}

}  // namespace

Spawned spawn(const QString& program, const QStringList& args, const QByteArray& input, const QStringList& env)
{
    Spawned result;
    int in[2], out[2], err[2];
    // If a pipe cannot be made, the default result comes back: exitCode -1, no signal, empty out
    // and err.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // argStrings own the text and argv only points into it, so argStrings must live until the
    // spawn call is done; argv[0] is the program as given.
    std::vector<std::string> argStrings{program.toStdString()};
    for (const QString& a : args)
        argStrings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = mergedEnvironment(env);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // rc is the error number itself, not errno; posix_spawnp looks the program up in PATH when its
    // name holds no '/'.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent then drops the child's ends of the pipes, so reads on out and err see end of file
    // once the child's copies are closed.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        result.err = QByteArray("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return result;
    }

    // Feed stdin and drain both outputs together, so no pipe fills up.
    size_t written = 0;
    // Empty input closes stdin at once so the child reads end of file; otherwise the write end is
    // made non-blocking, so a full pipe cannot stall the loop while output waits to be read.
    if (input.isEmpty()) {
        ::close(in[1]);
        in[1] = -1;
    } else {
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    // Each pass polls only the ends still open; the loop ends when both outputs reached end of
    // file and stdin is closed.
    while (outOpen || errOpen || in[1] >= 0) {
        pollfd fds[3];
        int n = 0;
        if (outOpen)
            fds[n++] = {out[0], POLLIN, 0};
        if (errOpen)
            fds[n++] = {err[0], POLLIN, 0};
        if (in[1] >= 0)
            fds[n++] = {in[1], POLLOUT, 0};
        // A timeout of -1 waits indefinitely; an interrupted poll is retried, any other failure
        // leaves the loop with what was read so far.
        if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in[1]) {
                // Writes as much of the remaining input as the pipe takes; a partial write only
                // advances written.
                const ssize_t w = ::write(in[1], input.constData() + written, static_cast<size_t>(input.size()) - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                // Stdin is closed once all input is written or a write fails.
                if (w < 0 || written == static_cast<size_t>(input.size())) {
                    ::close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            // A read of 0 (end of file) or an error takes that stream out of the next polls.
            const ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            if (r <= 0) {
                (fds[i].fd == out[0] ? outOpen : errOpen) = false;
                continue;
            }
            (fds[i].fd == out[0] ? result.out : result.err).append(buf, static_cast<int>(r));
        }
    }
    if (in[1] >= 0)
        ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    // waitpid is retried on interrupt so the child is reaped; on another failure status stays 0.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // exitCode is set only for a normal exit; a child ended by a signal keeps -1 and records the
    // signal.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

}  // namespace est30::testing
