/*
 * Builds message boxes from a type, a text and a list of buttons, taking captions and button texts
 * from the localizer file or the module's translation. present fills a MessageRequest and hands it
 * to a replaceable presenter held in a function-local static. When no presenter is set, it calls
 * runMessageBox instead, which shows a QMessageBox and maps the clicked button back to its
 * MsgButton. The convenience calls warning, error, information, confirm and message all go through
 * show.
 */
#include "forms/MessageDialog.h"

#include "data/Localizer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace est30::forms {

namespace {

MessageDialog::Presenter& currentPresenter()
{
    static MessageDialog::Presenter presenter;
    return presenter;
}

// The module's translation of a standard text, unless the localizer file
// names it: the file is the plant's own word on the standard controls.
QString trMessage(const char* key, const char* text)
{
    // The translated text is only the fallback passed to the localizer, so the file's text for key
    // takes its place when present.
    return data::localizedText(QLatin1String(key), QCoreApplication::translate("MessageDialog", text));
}

// Roles decide where Qt places each button and what closing the box means; buttons not listed,
// such as Retry and Ignore, get ActionRole.
QMessageBox::ButtonRole roleOf(MsgButton b)
{
    switch (b) {
    case MsgButton::Yes:
    case MsgButton::YesToAll:
    case MsgButton::OK:
    case MsgButton::All:
        return QMessageBox::AcceptRole;
    case MsgButton::No:
    case MsgButton::NoToAll:
        return QMessageBox::NoRole;
    case MsgButton::Cancel:
    case MsgButton::Abort:
        return QMessageBox::RejectRole;
    case MsgButton::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(MsgType t)
{
    switch (t) {
    case MsgType::Warning:
        return QMessageBox::Warning;
    case MsgType::Error:
        return QMessageBox::Critical;
    case MsgType::Information:
        return QMessageBox::Information;
    case MsgType::Confirmation:
        return QMessageBox::Question;
    case MsgType::Custom:
        break;
    }
    // Custom shows no icon.
    return QMessageBox::NoIcon;
}

MsgButton runMessageBox(const MessageRequest& r)
{
    // The cast fails under a plain QCoreApplication, where no widget can be created; the caller
    // then gets the default button as though it had been pressed.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets yet (the plug-in before its start-up): say it on stderr.
        qWarning("%s: %s", qPrintable(r.caption), qPrintable(r.text));
        return r.defaultButton;
    }
    // Parented to the active window, or to none when no window is active.
    QMessageBox box(iconOf(r.type), r.caption, QString(), QMessageBox::NoButton, QApplication::activeWindow());
    // The module's messages carry no markup; a failure's text may quote
    // anything (a server's message, a file name), and shows as written.
    box.setTextFormat(Qt::PlainText);
    box.setText(r.text);
    // Maps each added button back to its MsgButton, since clickedButton returns only the
    // QAbstractButton.
    std::map<QAbstractButton*, MsgButton> pressed;
    QPushButton* escape = nullptr;
    for (size_t i = 0; i < r.buttons.size(); ++i) {
        // buttonTexts runs parallel to buttons; QList::value gives an empty string for a missing
        // index.
        QPushButton* b = box.addButton(r.buttonTexts.value(static_cast<int>(i)), roleOf(r.buttons[i]));
        pressed[b] = r.buttons[i];
        if (r.buttons[i] == r.defaultButton)
            box.setDefaultButton(b);
        // The last Cancel or No in the list becomes the escape button, and a lone button is its
        // own escape. For example, Yes, No, Cancel makes Cancel the escape button, because it
        // replaces No.
        if (r.buttons[i] == MsgButton::Cancel || r.buttons[i] == MsgButton::No ||
            (r.buttons.size() == 1 && !escape))
            escape = b;
    }
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    const auto it = pressed.find(box.clickedButton());
    // When no recorded button was clicked, the answer is None.
    return it == pressed.end() ? MsgButton::None : it->second;
}

}  // namespace

QString MessageDialog::caption(MsgType type)
{
    switch (type) {
    case MsgType::Warning:
        return trMessage("SMsgDlgWarning", QT_TRANSLATE_NOOP("MessageDialog", "Warning"));
    case MsgType::Error:
        return trMessage("SMsgDlgError", QT_TRANSLATE_NOOP("MessageDialog", "Error"));
    case MsgType::Information:
        return trMessage("SMsgDlgInformation", QT_TRANSLATE_NOOP("MessageDialog", "Information"));
    case MsgType::Confirmation:
        return trMessage("SMsgDlgConfirm", QT_TRANSLATE_NOOP("MessageDialog", "Confirm"));
    case MsgType::Custom:
        break;
    }
    // Custom boxes carry the application's display name as their caption.
    return QApplication::applicationDisplayName();
}

QString MessageDialog::buttonText(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes:
        return trMessage("SMsgDlgYes", QT_TRANSLATE_NOOP("MessageDialog", "&Yes"));
    case MsgButton::No:
        return trMessage("SMsgDlgNo", QT_TRANSLATE_NOOP("MessageDialog", "&No"));
    case MsgButton::OK:
        return trMessage("SMsgDlgOK", QT_TRANSLATE_NOOP("MessageDialog", "OK"));
    case MsgButton::Cancel:
        return trMessage("SMsgDlgCancel", QT_TRANSLATE_NOOP("MessageDialog", "Cancel"));
    case MsgButton::Abort:
        return trMessage("SMsgDlgAbort", QT_TRANSLATE_NOOP("MessageDialog", "&Abort"));
    case MsgButton::Retry:
        return trMessage("SMsgDlgRetry", QT_TRANSLATE_NOOP("MessageDialog", "&Retry"));
    case MsgButton::Ignore:
        return trMessage("SMsgDlgIgnore", QT_TRANSLATE_NOOP("MessageDialog", "&Ignore"));
    case MsgButton::All:
        return trMessage("SMsgDlgAll", QT_TRANSLATE_NOOP("MessageDialog", "&All"));
    case MsgButton::NoToAll:
        return trMessage("SMsgDlgNoToAll", QT_TRANSLATE_NOOP("MessageDialog", "N&o to All"));
    case MsgButton::YesToAll:
        return trMessage("SMsgDlgYesToAll", QT_TRANSLATE_NOOP("MessageDialog", "Yes to &All"));
    case MsgButton::Help:
        return trMessage("SMsgDlgHelp", QT_TRANSLATE_NOOP("MessageDialog", "&Help"));
    case MsgButton::None:
        break;
    }
    // None stands for no button and has no text.
    return {};
}

MsgButton MessageDialog::show(MsgType type, const QString& text, std::vector<MsgButton> buttons,
                              MsgButton defaultButton)
{
    return present(type, caption(type), text, std::move(buttons), defaultButton);
}

MsgButton MessageDialog::showWithCaption(MsgType type, const QString& caption, const QString& text,
                                         std::vector<MsgButton> buttons)
{
    // No default is passed, so present falls back to the first button.
    return present(type, caption, text, std::move(buttons), MsgButton::None);
}

MsgButton MessageDialog::present(MsgType type, const QString& caption, const QString& text,
                                 std::vector<MsgButton> buttons, MsgButton defaultButton)
{
    // An empty list shows a single OK, so every box has a button to close it.
    if (buttons.empty())
        buttons.push_back(MsgButton::OK);
    MessageRequest r;
    r.type = type;
    r.caption = caption;
    r.text = text;
    // Without a default, the first button is the default: confirm's Yes, No list makes Yes the
    // default.
    r.defaultButton = defaultButton == MsgButton::None ? buttons.front() : defaultButton;
    for (MsgButton b : buttons)
        r.buttonTexts << buttonText(b);
    r.buttons = std::move(buttons);
    // A copy, so a presenter that replaces itself while showing still runs to the end.
    const Presenter presenter = currentPresenter();
    return presenter ? presenter(r) : runMessageBox(r);
}

void MessageDialog::warning(const QString& text)
{
    show(MsgType::Warning, text, {MsgButton::OK});
}

void MessageDialog::error(const QString& text)
{
    show(MsgType::Error, text, {MsgButton::OK});
}

void MessageDialog::information(const QString& text)
{
    show(MsgType::Information, text, {MsgButton::OK});
}

bool MessageDialog::confirm(const QString& text)
{
    // Any answer but Yes counts as no, including None from a box that closed without a recorded
    // button.
    return show(MsgType::Confirmation, text, {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes;
}

void MessageDialog::message(const QString& text)
{
    show(MsgType::Custom, text, {MsgButton::OK});
}

MessageDialog::Presenter MessageDialog::setPresenter(Presenter presenter)
{
    // Returns the previous presenter so the caller can restore it; an empty presenter brings back
    // the QMessageBox path.
    auto previous = std::move(currentPresenter());
    currentPresenter() = std::move(presenter);
    return previous;
}

}  // namespace est30::forms
