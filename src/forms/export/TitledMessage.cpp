/*
 * Shows a message with its own caption and buttons, and returns the button chosen. The request
 * goes first to any presenter installed on the message helper, which answers it without a window.
 * Only when there is no presenter is a QMessageBox built over the active window, with each button
 * mapped back to its MsgButton.
 */
#include "forms/export/TitledMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace est30::forms {

MsgButton titledMessage(MsgType icon, const QString& caption, const QString& text, std::vector<MsgButton> buttons)
{
    MessageRequest r;
    r.type = icon;
    r.caption = caption;
    r.text = text;
    // The buttons must not be empty, because the first one is the default in the request and in
    // the box.
    r.defaultButton = buttons.front();
    for (MsgButton b : buttons)
        r.buttonTexts << MessageDialog::buttonText(b);
    r.buttons = std::move(buttons);

    // The helper keeps its presenter to itself; take it and put it back.
    MessageDialog::Presenter presenter = MessageDialog::setPresenter({});
    MessageDialog::setPresenter(presenter);
    if (presenter)
        return presenter(r);

    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MsgType::Warning: boxIcon = QMessageBox::Warning; break;
    case MsgType::Error: boxIcon = QMessageBox::Critical; break;
    case MsgType::Information: boxIcon = QMessageBox::Information; break;
    case MsgType::Confirmation: boxIcon = QMessageBox::Question; break;
    case MsgType::Custom: break;
    }
    QMessageBox box(boxIcon, r.caption, r.text, QMessageBox::NoButton, QApplication::activeWindow());
    std::map<QAbstractButton*, MsgButton> pressed;
    for (size_t i = 0; i < r.buttons.size(); ++i) {
        const MsgButton b = r.buttons[i];
        QPushButton* button = box.addButton(r.buttonTexts.value(static_cast<int>(i)),
                                            b == MsgButton::No ? QMessageBox::NoRole : QMessageBox::AcceptRole);
        pressed[button] = b;
        if (i == 0)
            box.setDefaultButton(button);
        // Escape presses a No button, or the only button when there is just one.
        if (b == MsgButton::No || r.buttons.size() == 1)
            box.setEscapeButton(button);
    }
    box.exec();
    // A box closed without pressing one of the listed buttons gives MsgButton::None.
    const auto it = pressed.find(box.clickedButton());
    return it == pressed.end() ? MsgButton::None : it->second;
}

}  // namespace est30::forms
