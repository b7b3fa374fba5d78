/*
 * Builds the white tool-bar strip that module windows put across their top, and the flat buttons
 * and dividers that go on it. buildToolBarStrip creates the frames and hands back the button row's
 * layout. The caller then fills that layout with makeToolButton and makeToolDivider. Each button
 * paints its glyph and caption itself, so both fit in a 26-pixel height on any style.
 */
#include "forms/ToolBarStrip.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace est30::forms {

namespace {

QFont windowFont()
{
    QFont f;
    // setFamilies keeps these very strings, and Qt's font caches keep them
    // beyond the unload: literals would point into the library's memory.
    f.setFamilies({QString::fromLatin1("MS Sans Serif"), QString::fromLatin1("Liberation Sans"),
                   QString::fromLatin1("DejaVu Sans")});
    // Pixel size rather than point size, so the text height does not follow the screen's DPI
    // setting.
    f.setPixelSize(11);
    return f;
}

void paintWhite(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    w->setPalette(pal);
    // Without auto-fill the Window colour set above is never painted, and the parent's background
    // shows through.
    w->setAutoFillBackground(true);
}

// A flat button that draws its glyph centred at the top and its caption
// right under it, so both fit the family's 26-pixel buttons whatever the
// style's own margins would make of them.
class GlyphButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Worked example: the button is 26 high and the glyph 12. With a 13-pixel font height, space
    // is 1 and top is 0, so the glyph takes rows 0 to 11 and the caption rows 12 to 24. A negative
    // space is clamped to 0, so the glyph stays at the top edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // The raised or sunken panel only while hovered or pressed (flat).
        if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
        const QFontMetrics fm = fontMetrics();
        const QSize glyph = iconSize();
        const int space = height() - glyph.height() - fm.height();
        const int top = std::max(0, space / 2);
        // Only the enabled state picks the mode; the glyph engine greys its colours for Disabled.
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : QIcon::Normal;
        icon().paint(&p, QRect(QPoint((width() - glyph.width()) / 2, top), glyph), Qt::AlignCenter, mode);
        const QRect caption(0, top + glyph.height(), width(), fm.height());
        style()->drawItemText(&p, caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
    }
};

}  // namespace

void applyWindowFont(QWidget* window)
{
    window->setFont(windowFont());
}

// The three rows stack to 5 + 29 + 3 = 37 pixels, which matches the panel's fixed height. Changing
// one row's height means changing the panel's height too.
ToolBarStrip buildToolBarStrip(QWidget* window)
{
    ToolBarStrip s;
    s.Panel_ToolBar = new QFrame(window);
    s.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    s.Panel_ToolBar->setFixedHeight(37);
    paintWhite(s.Panel_ToolBar);

    s.Panel_TopToolBar = new QFrame(s.Panel_ToolBar);
    s.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    s.Panel_TopToolBar->setFixedHeight(5);
    paintWhite(s.Panel_TopToolBar);

    s.ToolBar1 = new QWidget(s.Panel_ToolBar);
    s.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    s.ToolBar1->setFixedHeight(29);
    paintWhite(s.ToolBar1);
    s.buttons = new QHBoxLayout(s.ToolBar1);
    s.buttons->setContentsMargins(0, 0, 0, 0);
    s.buttons->setSpacing(0);

    s.Bevel_Panel = new QFrame(s.Panel_ToolBar);
    s.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    s.Bevel_Panel->setFrameShape(QFrame::HLine);
    s.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    s.Bevel_Panel->setFixedHeight(3);

    // Zero margins and spacing keep the rows flush, so the sum of their heights stays exact.
    auto* column = new QVBoxLayout(s.Panel_ToolBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(s.Panel_TopToolBar);
    column->addWidget(s.ToolBar1);
    column->addWidget(s.Bevel_Panel);
    return s;
}

// The caller is left to add the button to a layout such as ToolBarStrip::buttons; the button is
// only parented here.
QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, Glyph glyph)
{
    auto* b = new GlyphButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(65, 26);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(12, 12));  // glyph and caption share 26 pixels
    b->setIcon(toolGlyph(glyph));
    // Each button gets its own bold copy of the window font. The window's font is left as it is.
    QFont f = windowFont();
    f.setBold(true);
    b->setFont(f);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(pal);
    return b;
}

void setToolGlyph(QToolButton* button, Glyph glyph)
{
    button->setIcon(toolGlyph(glyph));
}

QFrame* makeToolDivider(QWidget* parent, const char* name, int width)
{
    auto* d = new QFrame(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    // At 22 pixels, 4 less than a button, the divider stays inside the 29-pixel row.
    d->setFixedSize(width, 22);
    return d;
}

}  // namespace est30::forms
