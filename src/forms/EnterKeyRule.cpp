/*
 * Decides what Enter does in a window by classifying the focused widget. Depending on the class,
 * the key is let through, a grid's current column moves, or the key is swallowed and the focus
 * moves to the next control. A grid site is recognised by a dynamic property set with
 * markAsGridSite. enterTargetOf checks that property before the table-view test, so a marked table
 * view counts as a grid site, not a data grid.
 */
#include "forms/EnterKeyRule.h"

#include "forms/FormBase.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace est30::forms {

namespace {
constexpr char kGridSiteProperty[] = "est30GridSite";

void moveToNextColumn(QTableView* grid)
{
    QAbstractItemModel* model = grid->model();
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    // An empty model, with no columns or no rows, leaves the current cell alone, since there is no
    // index to move to.
    if (columns <= 0 || model->rowCount(root) <= 0)
        return;
    const QModelIndex current = grid->currentIndex();
    // Without a current cell the move starts from row 0, column 0, so the first Enter lands on
    // column 1.
    const int column = current.isValid() ? current.column() : 0;
    const int row = current.isValid() ? current.row() : 0;
    // Wraps round: in a five-column model, column 4 goes back to 0 while the row stays the same.
    const int next = column < columns - 1 ? column + 1 : 0;
    // NoUpdate moves only the current cell, so the selected row stays selected.
    grid->selectionModel()->setCurrentIndex(model->index(row, next, root), QItemSelectionModel::NoUpdate);
}
}  // namespace

void markAsGridSite(QWidget* view)
{
    view->setProperty(kGridSiteProperty, true);
}

EnterTarget enterTargetOf(const QWidget* focused)
{
    if (!focused)
        return EnterTarget::Other;
    if (focused->property(kGridSiteProperty).toBool())
        return EnterTarget::GridSite;
    if (auto* grid = qobject_cast<const QTableView*>(focused); grid && grid->model())
        return EnterTarget::DataGrid;
    if (qobject_cast<const QPlainTextEdit*>(focused) || qobject_cast<const QTextEdit*>(focused))
        return EnterTarget::Memo;
    return EnterTarget::Other;
}

void applyEnterRule(FormBase& form, QChar& Key, bool gridSiteKeepsEnter)
{
    if (Key != u'\r')
        return;
    QWidget* focused = form.focusWidget();
    switch (enterTargetOf(focused)) {
    case EnterTarget::DataGrid:
        moveToNextColumn(static_cast<QTableView*>(focused));
        return;  // the grid still gets Enter
    case EnterTarget::Memo:
        return;
    case EnterTarget::GridSite:
        if (gridSiteKeepsEnter)
            return;
        break;
    case EnterTarget::Other:
        break;
    }
    // A null character tells the key-preview caller to swallow Enter, so the focused control never
    // sees it.
    Key = QChar();
    form.focusNextControl();
}

}  // namespace est30::forms
