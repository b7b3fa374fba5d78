/*
 * Shows the progress box for long page work only after a delay, and then pumps events at most
 * every 50 ms. keepGoing() creates the box on its first late call through showProgressBox() and
 * relabels it after that. The destructor deletes whatever box is still alive.
 */
#include "PageProgressBox.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace est30::reporting {

PageProgressBox::PageProgressBox(QWidget* parent, QString text, QString objectName, int delayMs)
    : parent_(parent), text_(std::move(text)), objectName_(std::move(objectName)), delayMs_(delayMs)
{
    clock_.start();
}

PageProgressBox::~PageProgressBox()
{
    // QPointer reads null once the box has been destroyed, and deleting null does nothing.
    delete dialog_.data();
}

QProgressDialog* showProgressBox(QWidget* parent, const QString& label, const QString& objectName)
{
    // A range of 0 to 0 shows a busy indicator instead of a percentage.
    auto* box = new QProgressDialog(label, QStringLiteral("Cancelar"), 0, 0, parent);
    box->setObjectName(objectName);
    box->setWindowTitle(QStringLiteral("EST30"));
    // Modal: nothing else takes input while the work runs.
    box->setWindowModality(Qt::ApplicationModal);
    box->setMinimumDuration(0);
    // Reaching the maximum neither resets nor hides the box; it stays until its owner deletes it.
    box->setAutoReset(false);
    box->setAutoClose(false);
    box->show();
    return box;
}

bool PageProgressBox::keepGoing(int page)
{
    const qint64 now = clock_.elapsed();
    // With a 500 ms delay: at 300 ms true and no box; at 520 ms the box appears and pumped_
    // becomes 520; at 540 ms true at once.
    if (now < delayMs_ || now - pumped_ < 50)
        return true;
    pumped_ = now;
    const QString label = text_.arg(page);
    if (!dialog_)
        dialog_ = showProgressBox(parent_, label, objectName_);
    else
        dialog_->setLabelText(label);
    QCoreApplication::processEvents();
    // Esc hides the box without "canceled": gone is stopped too.
    return dialog_ && !dialog_->wasCanceled() && dialog_->isVisible();
}

}  // namespace est30::reporting
