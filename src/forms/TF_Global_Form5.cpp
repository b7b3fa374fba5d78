/*
 * Builds the shared tool-bar strip and keeps its pieces in public fields. It closes the button row
 * with a one-pixel separator and a stretch, then stacks the strip over the client area with no
 * margins or spacing.
 */
#include "forms/TF_Global_Form5.h"

#include "forms/ToolBarStrip.h"

#include <QBoxLayout>
#include <QFrame>

namespace est30::forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedBorder(true);
    applyWindowFont(this);

    const ToolBarStrip strip = buildToolBarStrip(this);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    toolBarLayout_ = strip.buttons;

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    toolBarLayout_->addWidget(Panel_Separator_1);
    // Derived levels insert their buttons before this stretch, so the row stays packed to the
    // left.
    toolBarLayout_->addStretch(1);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    // Stretch factor 1 gives all extra height to the client area; the tool bar keeps its own
    // height.
    column->addWidget(clientArea_, 1);
}

}  // namespace est30::forms
