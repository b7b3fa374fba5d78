#include "report/window/RunProgress.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "reporting/PageProgressBox.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace est30::report {

RunProgress::RunProgress(QWidget* window, db::Query& query, int delayMs, std::function<void(QProgressDialog&)> onShown)
    : window_(window), query_(query), delayMs_(delayMs), onShown_(std::move(onShown))
{
    clock_.start();
    watched_ = query_.setProgressHandler([this] { return tick(); });
}

RunProgress::~RunProgress()
{
    if (watched_) {
        try {
            query_.setProgressHandler({});
        } catch (...) {
            // The connection went meanwhile: nothing left to unhook.
        }
    }
    delete box_.data();
}

bool RunProgress::tick()
{
    if (cancelled_)
        return false;
    if (!box_ && clock_.elapsed() >= delayMs_) {
        box_ = reporting::showProgressBox(window_, QStringLiteral("Processando o relatório..."),
                                          QStringLiteral("ProgressoRelatorio"));
        // The next tick answers false, and the driver stops the statement.
        QObject::connect(box_.data(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
        // Esc rejects the box without "canceled"; the box is gone, so is the run.
        QObject::connect(box_.data(), &QDialog::rejected, [this] { cancelled_ = true; });
        shown_ = true;
        if (onShown_)
            onShown_(*box_);
    }
    // With the box up the user may press "Cancelar" (the box is modal, so
    // nothing else takes input); before that the windows only repaint.
    QCoreApplication::processEvents(box_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !cancelled_;
}

void RunProgress::run(const std::function<void()>& work)
{
    if (watched_) {
        work();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    bool interrupted = false;
    for (;;) {
        {
            std::unique_lock lock(m);
            if (cv.wait_for(lock, std::chrono::milliseconds(30), [&] { return done; }))
                break;
        }
        if (interrupted) {
            // Asked to stop; the windows still repaint until the driver lets go.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } else if (!tick()) {
            interrupted = true;
            query_.interrupt();
        }
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    if (cancelled_)
        throw db::DbError(QStringLiteral("ORA-01013: user requested cancel of current operation"), 1013);
}

bool RunProgress::isCancelError(const QString& message)
{
    return message.contains(QStringLiteral("ORA-01013"));
}

}  // namespace est30::report
