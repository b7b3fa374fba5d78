#pragma once
// Second level: the exit button, Esc to close (through the exit button, so a
// concrete window's own exit handling runs too), and Enter as a focus move.
#include "forms/TF_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace est30::forms {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;  // Esc

    // Concrete windows that handle the same events call these first.
    // FormCreate runs from this constructor; a concrete window's constructor
    // is its own creation handler and comes after it.
    virtual void FormCreate(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    void FormShow(QObject* Sender) override;
    virtual void FormDestroy(QObject* Sender);

protected:
    // Inserts a tool button before the divider that precedes B_Sair.
    void addToolButton(QWidget* button);
    void addToolDivider(QWidget* divider);
};

}  // namespace est30::forms
