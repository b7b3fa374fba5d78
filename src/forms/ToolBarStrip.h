#pragma once
// The white tool-bar strip across the top of the module's windows and the
// flat buttons that sit on it.
#include "forms/ToolGlyphs.h"

#include <QString>

class QBoxLayout;
class QFrame;
class QToolButton;
class QWidget;

namespace est30::forms {

struct ToolBarStrip {
    QFrame* Panel_ToolBar = nullptr;     // 37 pixels, white
    QFrame* Panel_TopToolBar = nullptr;  // 5-pixel white margin
    QWidget* ToolBar1 = nullptr;         // the buttons' row
    QFrame* Bevel_Panel = nullptr;       // the line under the strip
    QBoxLayout* buttons = nullptr;       // ToolBar1's layout
};

ToolBarStrip buildToolBarStrip(QWidget* window);

// A flat tool button, 65 x 26, its glyph above a bold navy caption, hint as
// tool tip. It never takes the focus, so a click leaves the focused control
// where it is.
QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, Glyph glyph);
// Gives a tool button the glyph of another action (a button a window reuses).
void setToolGlyph(QToolButton* button, Glyph glyph);

// A thin vertical divider between tool buttons.
QFrame* makeToolDivider(QWidget* parent, const char* name, int width);

// The module's window font (MS Sans Serif at 11 pixels where available).
void applyWindowFont(QWidget* window);

}  // namespace est30::forms
