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
    delete dialog_.data();
}

bool PageProgressBox::keepGoing(int page)
{
    const qint64 now = clock_.elapsed();
    if (now < delayMs_ || now - pumped_ < 50)
        return true;
    pumped_ = now;
    const QString label = text_.arg(page);
    if (!dialog_) {
        dialog_ = new QProgressDialog(label, QStringLiteral("Cancelar"), 0, 0, parent_);
        dialog_->setObjectName(objectName_);
        dialog_->setWindowTitle(QStringLiteral("EST30"));
        // Modal: nothing else takes input while the pages are made.
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->show();
    } else {
        dialog_->setLabelText(label);
    }
    QCoreApplication::processEvents();
    // Esc hides the box without "canceled": gone is stopped too.
    return dialog_ && !dialog_->wasCanceled() && dialog_->isVisible();
}

}  // namespace est30::reporting
