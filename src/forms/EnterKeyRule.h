#pragma once
// Enter as a focus move, shared by the base windows and the print window.
#include <QChar>

class QWidget;

namespace est30::forms {

class FormBase;

enum class EnterTarget {
    DataGrid,  // a table view over a model: Enter moves the current column
    Memo,      // a multi-line text box: Enter is a new line
    GridSite,  // a view marked with markAsGridSite(): handles Enter itself
    Other,     // Enter moves the focus on, as Tab
};

EnterTarget enterTargetOf(const QWidget* focused);

// Marks a view that owns its Enter key in the base windows (but not in the
// print window, where it loses Enter to the focus move like any control).
void markAsGridSite(QWidget* view);

// Applies the rule when Key is Enter (13); other characters pass untouched.
// A data grid moves to its next column (back to the first from the last) and
// still receives Enter; a memo receives Enter; otherwise Enter is swallowed
// and the focus moves on.
void applyEnterRule(FormBase& form, QChar& Key, bool gridSiteKeepsEnter);

}  // namespace est30::forms
