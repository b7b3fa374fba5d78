#pragma once
// A window's link to the language dispatcher: when the language changes, the
// window's translated texts are set again. It watches the window's
// LanguageChange event itself, so a derived window that overrides
// changeEvent() cannot cut the link.
#include <QObject>

#include <functional>

class QWidget;

namespace est30::forms {

class TranslationLink : public QObject {
    Q_OBJECT

public:
    TranslationLink(QWidget* window, const char* name, std::function<void()> retranslate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> retranslate_;
};

}  // namespace est30::forms
