#pragma once
// The edit box for codes and numbers. While focused the user edits plain text
// under a key filter (digits, one decimal separator, a minus sign); while not
// focused the box paints its value formatted. The value is never stored: it is
// parsed from the text each time it is read.
#include "controls/NumberText.h"

#include <QClipboard>
#include <QLineEdit>

namespace est30::controls {

class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TNumEdit(QWidget* parent = nullptr);

    // 0 when the text equals the control's name; else the text parsed.
    long double Value() const;
    // Rewrites the text in fixed-point form; selects it all when focused.
    void SetValue(long double value);

    int Decimals() const { return FDecimals; }
    void SetDecimals(int decimals);  // 0..255; rewrites the text from the value

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);

    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double v) { FMinValue = v; }
    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double v) { FMaxValue = v; }

    // The range test run when the focus leaves. On failure: OnOutOfRange when
    // something listens to it, else the system beep; then the text is selected
    // and the focus is kept (or put back) on the box.
    bool CheckRange();

    // The string painted while the box is not focused.
    QString displayText() const;

    NumFormat numFormat() const { return NumFormat::fromLocale(); }

signals:
    void OnEnter();
    void OnExit();
    void OnOutOfRange(est30::controls::TNumEdit* Sender);
    // Before the key filter; a handler may change the character or set it to
    // null to swallow it. Connect directly (the character is passed by reference).
    void OnKeyPress(QChar& Key);
    // Every key press, before anything else; a handler may set Key to 0.
    void OnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rewriteText(long double value);
    // One typed character through OnKeyPress and the key steps.
    void typeCharacter(QChar ch);
    void applyCharacter(QChar key);
    void pasteFrom(QClipboard::Mode mode);
    void insertIfFits(const QString& inserted);
    bool fitsWidth(const QString& candidate) const;
    QRect clientRect() const;

    TAlignment FAlignment = taRightJustify;
    quint8 FDecimals = 2;
    long double FMaxValue = 0;
    long double FMinValue = 0;
    bool FShowSeparator = true;

    bool focusByMouse_ = false;  // the pending left click is the one that focused the box
    bool inFocusOut_ = false;
    // The box is its window's focused control. Stays set while another window
    // is active, so returning from a message box is not a new enter.
    bool entered_ = false;
};

}  // namespace est30::controls
