#pragma once
// First level of the base windows: the white tool-bar strip across the top
// and a body below it for the concrete window's controls. No behaviour.
#include "forms/FormBase.h"

class QBoxLayout;
class QFrame;

namespace est30::forms {

class TF_Global_Form5 : public FormBase {
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    // Where a concrete window puts its controls (below the tool bar).
    QWidget* ClientArea() const { return clientArea_; }

protected:
    QBoxLayout* toolBarLayout() const { return toolBarLayout_; }

private:
    QWidget* clientArea_ = nullptr;
    QBoxLayout* toolBarLayout_ = nullptr;
};

}  // namespace est30::forms
