#include "forms/FormBase.h"

#include "forms/Guarded.h"
#include "forms/KeyPreview.h"

#include <QShowEvent>

namespace est30::forms {

FormBase::FormBase(QWidget* parent)
    : QDialog(parent)
{
}

FormBase::~FormBase() = default;

void FormBase::setKeyPreview(bool on)
{
    if (on == keyPreview())
        return;
    if (on) {
        keyPreview_ = new KeyPreview(this, [this](QWidget*, QChar& key) { FormKeyPress(this, key); });
    } else {
        delete keyPreview_;
        keyPreview_ = nullptr;
    }
}

void FormBase::FormKeyPress(QObject*, QChar&) {}

void FormBase::FormShow(QObject*) {}

void FormBase::clearActiveControl()
{
    // The window itself takes the focus (setFocus ignores the focus policy),
    // so it also gets it back after a message box instead of the first control.
    QWidget* focused = focusWidget();
    if (focused && focused != this)
        setFocus(Qt::OtherFocusReason);
}

void FormBase::focusNextControl()
{
    focusNextPrevChild(true);
}

void FormBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (fixedBorder_)
        setFixedSize(size());
    guarded([this] { FormShow(this); });
}

}  // namespace est30::forms
