/*
 * Adds an exit button to the inherited strip, an Esc action offered both in a context menu and as
 * a window shortcut, and helpers that put further buttons left of the exit button. By default the
 * menu item and Esc click B_Sair, so its guarded clicked handler and any override of B_SairClick
 * run for all three ways out.
 */
#include "forms/TF_Single_Form5.h"

#include "forms/EnterKeyRule.h"
#include "forms/Guarded.h"
#include "forms/ToolBarStrip.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

namespace est30::forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedBorder(false);
    setSizeGripEnabled(false);
    setKeyPreview(true);

    B_Sair = makeToolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), Glyph::Sair);
    // Before the stretch that ends the row.
    toolBarLayout()->insertWidget(toolBarLayout()->count() - 1, B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works while the menu is closed
    // With CustomContextMenu, Qt emits customContextMenuRequested with a widget-local point, which
    // is mapped to screen coordinates for the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connectGuarded(this, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    guarded([this] { FormCreate(this); });
}

void TF_Single_Form5::addToolButton(QWidget* button)
{
    // Looked up on each call, so successive calls keep their call order, each landing just left of
    // B_Sair.
    const int sairAt = toolBarLayout()->indexOf(B_Sair);
    toolBarLayout()->insertWidget(sairAt, button);
}

void TF_Single_Form5::addToolDivider(QWidget* divider)
{
    addToolButton(divider);
}

void TF_Single_Form5::FormCreate(QObject*)
{
    // Lets the windows underneath repaint before this one goes on building;
    // user input waits, so nothing can act on a half-built window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    applyEnterRule(*this, Key, /*gridSiteKeepsEnter=*/true);
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    // click() emits clicked, so Esc goes through the same guarded connection as a mouse click.
    B_Sair->click();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

}  // namespace est30::forms
