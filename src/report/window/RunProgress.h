#pragma once
// Keeps a long statement under the user's control: while it runs the
// windows keep painting, and once it has taken longer than the delay a box
// with "Cancelar" appears. Cancelling makes the statement fail with the
// server's cancel error (ORA-01013), which the caller ends quietly.
//
// The embedded database calls back while it works, so its statements run on
// the window's thread. Other drivers (ODBC) give no callback: their
// statement runs on a thread of its own while this one keeps the windows
// going, and "Cancelar" asks the driver to cancel it on the server.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace est30::db {
class Query;
}

namespace est30::report {

class RunProgress {
public:
    // Watches the statements `query` runs while alive. Drivers without a
    // progress callback run it on a thread of its own.
    RunProgress(QWidget* window, db::Query& query, int delayMs = 1000,
                std::function<void(QProgressDialog&)> onShown = {});
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    bool cancelled() const { return cancelled_; }
    bool boxShown() const { return shown_; }

    // The driver's callback: false asks it to stop the statement.
    bool tick();

    // Runs `work` (opening the watched query) under this box; its failure
    // comes back here. A run cancelled by the user fails
    // with the cancel error even where the driver finished it anyway.
    void run(const std::function<void()>& work);

    // True for the failure a cancelled statement ends with.
    static bool isCancelError(const QString& message);

private:
    QWidget* window_;
    db::Query& query_;
    int delayMs_;
    std::function<void(QProgressDialog&)> onShown_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> box_;
    bool watched_ = false;
    bool cancelled_ = false;
    bool shown_ = false;
};

}  // namespace est30::report
