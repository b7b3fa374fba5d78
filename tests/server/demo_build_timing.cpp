// Builds a demo database and prints how long it took:
//   server_demo_build_timing PATH LOTS [SEED]
// The role password comes from EST30_ROLE_PASSWORD, else a random one that is
// kept nowhere (the file is meant to be thrown away).
#include "server/DemoDatabase.h"
#include "server/RolePassword.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

// Exits with 2 when arguments are missing, 1 when the build throws, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PATH LOTS [SEED]\n", argv[0]);
        return 2;
    }
    est30::server::DemoOptions opts;
    // A LOTS argument that is not a number gives 0, because toLongLong returns 0 on failure.
    opts.lots = QByteArray(argv[2]).toLongLong();
    // Without SEED the seed is 1, so repeated runs build the same data.
    opts.seed = argc > 3 ? QByteArray(argv[3]).toULongLong() : 1;
    opts.force = true;
    if (qEnvironmentVariableIsEmpty("EST30_ROLE_PASSWORD"))
        opts.rolePassword = est30::server::generateRolePassword();
    QElapsedTimer timer;
    timer.start();
    qint64 lastShown = -1;
    try {
        const auto summary = est30::server::buildDemoDatabase(QString::fromLocal8Bit(argv[1]), opts,
                                                               [&](qint64 done, qint64 total) {
            // A total of zero counts as 100% so that nothing is divided by zero.
            const qint64 pct = total ? done * 100 / total : 100;
            // The line is redrawn only when the tens digit changes. For example, 41% and 47% both
            // fall in band 4, so only the first is printed. lastShown starts at -1 so that 0% is
            // shown.
            if (pct / 10 != lastShown) {
                lastShown = pct / 10;
                std::fprintf(stderr, "\r%3lld%%  %6.1f s", static_cast<long long>(pct), timer.elapsed() / 1000.0);
            }
        });
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("\nlots %lld  history rows %lld  blocked %lld  cancelled %lld\n",
                    static_cast<long long>(summary.lots), static_cast<long long>(summary.historyRows),
                    static_cast<long long>(summary.blockedLots), static_cast<long long>(summary.cancelledLots));
        // The rate divides the lot count by the elapsed seconds, and the size is in units of
        // 1048576 bytes.
        std::printf("built in %.1f s (%.0f lots/s), file %.1f MB\n", seconds, summary.lots / seconds,
                    QFileInfo(QString::fromLocal8Bit(argv[1])).size() / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nfailed: %s\n", e.what());
        return 1;
    }
    return 0;
}
