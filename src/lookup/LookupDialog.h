#pragma once
// What the lookup dialogs share: the query on "Data_Base" behind the module's
// data grid (rows read as the grid shows them, memory kept flat), the
// OK/Cancel tool bar, and popup-menu keys (Enter, Esc, F3) routed before the
// focused control sees them.
#include "db/Value.h"
#include "forms/FormBase.h"
#include "lookup/pgStyle.h"

#include <memory>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace est30::db {
class Query;
}
namespace est30::forms {
class DbGrid;
}

namespace est30::lookup {

class QueryTableModel;

class LookupDialog : public forms::FormBase {
    Q_OBJECT

public:
    explicit LookupDialog(QWidget* parent = nullptr);
    ~LookupDialog() override;

    db::Query& query() { return *Query; }
    QueryTableModel& model() { return *model_; }
    forms::DbGrid* grid() const { return grid_; }

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;  // invisible, no action
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);

protected:
    // Handles a menu key typed while `focused` has the focus; true eats it.
    virtual bool menuKey(QWidget* focused, int key) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Closes and opens the query, the grid following it. After a failure the
    // grid is empty and the error propagates.
    void reopen();
    // Runs after every opening of the query (hidden columns and the like).
    virtual void afterOpen() {}
    // The grid's current row, -1 when the result is empty.
    int currentRow() const;
    // The value of a result column in the current row, in its own type.
    db::Value currentValue(int resultColumn) const;
    // Pops a menu up at a widget's position when it asks for a context menu.
    void attachMenu(QWidget* w, QMenu* menu);
    QAction* addMenuAction(QMenu* menu, const char* name, const QString& text, const QString& key);
    // The divider and the disabled "&Localizar" button after B_Cancela (the
    // dialogs that search from the tool bar).
    QToolButton* addLocalizaButton();

    QVBoxLayout* layout_ = nullptr;  // tool bar, then the subclass's panels, then the grid
    QHBoxLayout* toolBar_ = nullptr;
    std::unique_ptr<db::Query> Query;
    QueryTableModel* model_ = nullptr;
    forms::DbGrid* grid_ = nullptr;
};

}  // namespace est30::lookup
