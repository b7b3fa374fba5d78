#pragma once
// Every modal message of the module goes through here: warning, error,
// information, Yes/No confirmation and the plain OK message. Captions and
// button texts follow the current language. Tests replace the presenter to
// script the answers and read what was shown, without a modal loop.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace est30::forms {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgButton { None, Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

struct MessageRequest {
    MsgType type = MsgType::Custom;
    QString caption;                 // already translated
    QString text;
    std::vector<MsgButton> buttons;  // in the order shown
    QStringList buttonTexts;         // already translated, same order
    MsgButton defaultButton = MsgButton::None;
};

class MessageDialog {
public:
    using Presenter = std::function<MsgButton(const MessageRequest&)>;

    // A message box of the given type; returns the button pressed.
    static MsgButton show(MsgType type, const QString& text, std::vector<MsgButton> buttons,
                          MsgButton defaultButton = MsgButton::None);
    // The same with a caption of its own instead of the type's.
    static MsgButton showWithCaption(MsgType type, const QString& caption, const QString& text,
                                     std::vector<MsgButton> buttons);

    static void warning(const QString& text);
    static void error(const QString& text);
    static void information(const QString& text);
    static bool confirm(const QString& text);  // Yes/No; true for Yes
    static void message(const QString& text);  // OK, captioned with the application's name

    static QString caption(MsgType type);
    static QString buttonText(MsgButton button);

    // Replaces the modal box; returns the previous presenter. An empty one
    // restores the real box.
    static Presenter setPresenter(Presenter presenter);

private:
    static MsgButton present(MsgType type, const QString& caption, const QString& text,
                             std::vector<MsgButton> buttons, MsgButton defaultButton);
};

}  // namespace est30::forms
