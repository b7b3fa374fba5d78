#pragma once
// A window that sees typed characters before its focused control (the old
// KeyPreview): an application-wide event filter that hands each character
// typed into one window to a callback, which may swallow it.
#include <QObject>

#include <functional>

class QWidget;

namespace est30::forms {

class KeyPreview : public QObject {
    Q_OBJECT

public:
    // Called with the focused widget and the typed character; setting the
    // character to null swallows the key.
    using Handler = std::function<void(QWidget* focused, QChar& key)>;

    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler handler_;
};

}  // namespace est30::forms
