// Report engine to PDF: pages per second, time to the first page and peak
// memory for a report of the blocked-lots shape (three nested groups, 14
// columns, a history sub-report every tenth lot) over generated rows.
// Usage: report_engine_bench [rows...] [--out DIR]   (default 10000 100000 1000000)
// Each row count runs in its own process so peak memory is its own.
#include "LotReport.h"
#include "reporting/PdfDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace est30::reporting;
using Clock = std::chrono::steady_clock;

namespace {

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int runOne(long long rows, const QString& dir) {
    auto history = std::make_shared<testing::GeneratedHistory>(10);
    auto lots = std::make_shared<testing::GeneratedLots>(rows);
    testing::LotReport lr = testing::makeLotReport(lots, history);
    const QString path = QDir(dir).filePath(QStringLiteral("bench-%1.pdf").arg(rows));
    const auto t0 = Clock::now();
    double firstPage = -1;
    const int pages = exportPdf(*lr.report, path, [&](int page) {
        if (page == 1)
            firstPage = std::chrono::duration<double>(Clock::now() - t0).count();
    });
    const double total = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%9lld rows  %6d pages  %7.2f s  %8.0f pages/s  first page %.3f s  peak RSS %6.1f MB  file %.1f MB\n",
                rows, pages, total, pages / total, firstPage, peakRssKb() / 1024.0,
                QFileInfo(path).size() / 1048576.0);
    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("EST30_BENCH_KEEP"))
        QFile::remove(path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long long> sizes;
    QString dir = QDir::tempPath();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            dir = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--one" && i + 1 < argc) {
            QGuiApplication app(argc, argv);
            return runOne(std::stoll(argv[++i]), dir);
        } else
            sizes.push_back(std::stoll(a));
    }
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    std::printf("report engine to PDF (%s)\n", qPrintable(dir));
    std::fflush(stdout);
    for (long long n : sizes) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string rows = std::to_string(n), out = dir.toStdString();
            execl("/proc/self/exe", argv[0], "--out", out.c_str(), "--one", rows.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("%9lld rows  failed (status %d)\n", n, status);
    }
    return 0;
}
