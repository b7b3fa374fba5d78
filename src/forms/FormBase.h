#pragma once
// What every window of the module gets from the platform's form: a dialog
// that can be shown modally or not, optional key preview, the show hook, and
// the two focus operations the handlers rely on.
#include <QDialog>

namespace est30::forms {

class KeyPreview;

class FormBase : public QDialog {
    Q_OBJECT

public:
    explicit FormBase(QWidget* parent = nullptr);
    ~FormBase() override;

    // With key preview on, FormKeyPress sees each typed character before the
    // focused control.
    bool keyPreview() const { return keyPreview_ != nullptr; }
    void setKeyPreview(bool on);

    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Runs each time the window is shown (not on un-minimising).
    virtual void FormShow(QObject* Sender);

    // Takes the focus off the focused control, so that its exit handling
    // (validations, look-ups, range checks) runs now; no other control gets
    // the focus: the window itself holds it.
    void clearActiveControl();
    // Moves the focus to the next control in tab order, as Tab does.
    void focusNextControl();

    // The size is fixed on first show (a fixed single border).
    void setFixedBorder(bool fixed) { fixedBorder_ = fixed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    KeyPreview* keyPreview_ = nullptr;
    bool fixedBorder_ = false;
};

}  // namespace est30::forms
