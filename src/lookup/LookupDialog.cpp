/*
 * Base of the lookup dialogs. It builds the OK/Cancela tool bar, a grid bound to a QueryTableModel
 * over the dialog's own query, and the popup menu. It watches key presses for the whole
 * application and hands Enter, Esc and F3 typed in this window to the subclass's menuKey. reopen
 * reruns the query and refreshes the model, and currentRow and currentValue read the grid's
 * current cell through the model.
 */
#include "lookup/LookupDialog.h"

#include "db/Query.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "forms/ToolGlyphs.h"
#include "lookup/QueryTableModel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace est30::lookup {

LookupDialog::LookupDialog(QWidget* parent)
    : FormBase(parent), Query(std::make_unique<db::Query>())
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    toolBar_ = new QHBoxLayout;
    layout_->addLayout(toolBar_);
    // Buttons land on the tool bar in call order, so OK, Cancela and Tabela take positions 0, 1
    // and 2. addLocalizaButton counts on this when it inserts at 2 and 3. NoFocus keeps the
    // keyboard focus on the control being typed into, which is the widget eventFilter compares
    // against.
    auto button = [this](const char* name, const QString& text, forms::Glyph glyph) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(forms::toolGlyph(glyph));
        b->setFocusPolicy(Qt::NoFocus);
        toolBar_->addWidget(b);
        return b;
    };
    B_OK = button("B_OK", QStringLiteral("&OK"), forms::Glyph::Ok);
    B_Cancela = button("B_Cancela", QStringLiteral("&Cancela"), forms::Glyph::Cancel);
    B_Tabela = button("B_Tabela", QStringLiteral("&Tabela"), forms::Glyph::Table);
    B_Tabela->setVisible(false);
    toolBar_->addStretch();
    forms::connectGuarded(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    forms::connectGuarded(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });

    grid_ = new forms::DbGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The model holds a reference to *Query, so the query must outlive it; the destructor enforces
    // that order.
    model_ = new QueryTableModel(*Query, this);
    grid_->setModel(model_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuAction(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"), QStringLiteral("F3"));
    OK1 = addMenuAction(PopupMenu1, "OK1", QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = addMenuAction(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QStringLiteral("Esc"));
    forms::connectGuarded(OK1, &QAction::triggered, this, [this] { B_OKClick(OK1); });
    forms::connectGuarded(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(Cancela1); });

    // Filtering at application level sees key presses before the focused child handles them;
    // eventFilter then narrows this to widgets of this window.
    QCoreApplication::instance()->installEventFilter(this);
}

LookupDialog::~LookupDialog()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The model reads the query: drop it from the view before the query goes.
    grid_->setModel(nullptr);
    // Member destructors run after this body, and Qt children are deleted even later by the base
    // class. Without this explicit delete, the model would outlive the Query unique_ptr.
    delete model_;
    model_ = nullptr;
}

QAction* LookupDialog::addMenuAction(QMenu* menu, const char* name, const QString& text, const QString& key)
{
    // The key is shown in the menu only; menuKey() dispatches it, since two
    // menus on nested widgets would make Qt's own shortcuts ambiguous.
    auto* a = new QAction(text + QLatin1Char('\t') + key, menu);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
}

QToolButton* LookupDialog::addLocalizaButton()
{
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    // Index 2 is right after B_Cancela. The button inserted at 3 then pushes B_Tabela to index 4.
    toolBar_->insertWidget(2, divider);
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("B_Localiza"));
    b->setText(QStringLiteral("&Localizar"));
    b->setToolTip(QStringLiteral("Localiza um registro"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(forms::toolGlyph(forms::Glyph::Localizar));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    toolBar_->insertWidget(3, b);
    return b;
}

void LookupDialog::attachMenu(QWidget* w, QMenu* menu)
{
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in the widget's coordinates, so it is mapped to screen coordinates
    // for popup.
    connect(w, &QWidget::customContextMenuRequested, menu, [w, menu](const QPoint& p) { menu->popup(w->mapToGlobal(p)); });
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // Keys typed in other top-level windows, whether another dialog or the host, pass through
    // untouched.
    if (w->window() != this)
        return false;
    // An ignored key press travels up to the parents: only the first receiver counts.
    QWidget* focused = focusWidget() ? focusWidget() : this;
    // Example: an Enter ignored by a focused line edit inside a panel is delivered again to the
    // panel. The panel is not the focused widget, so that second delivery is skipped and menuKey
    // runs once.
    if (w != focused)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_F3)
        return false;
    bool eaten = false;
    // Keypad Enter is folded into Return, so menuKey sees a single code. If menuKey throws before
    // returning, eaten stays false and the key goes on normally.
    forms::guarded([&] { eaten = menuKey(focused, key == Qt::Key_Enter ? Qt::Key_Return : key); });
    return eaten;
}

void LookupDialog::B_OKClick(QObject*)
{
    accept();
}

void LookupDialog::B_CancelaClick(QObject*)
{
    reject();
}

void LookupDialog::reopen()
{
    try {
        Query->Close();
        Query->Open();
    } catch (...) {
        // The model is reloaded on failure too, so the grid drops the rows of the closed query
        // instead of showing stale cached ones.
        model_->reload();  // an empty grid
        throw;
    }
    model_->reload();
    // afterOpen runs after the model has been refreshed, so a subclass's column hiding applies to
    // the new result.
    afterOpen();
    // The first row, on the first column that shows (column 0 may be hidden).
    if (model_->rowCount() > 0) {
        int column = 0;
        // Example: with 4 columns and columns 0 and 1 hidden, the loop stops at 2. If every column
        // is hidden, it stops at the last one.
        while (column + 1 < model_->columnCount() && grid_->isColumnHidden(column))
            ++column;
        grid_->setCurrentIndex(model_->index(0, column));
    }
}

int LookupDialog::currentRow() const
{
    if (model_->rowCount() == 0)
        return -1;
    const QModelIndex i = grid_->currentIndex();
    // When rows exist but the grid has no valid current index, the first row is taken.
    return i.isValid() ? i.row() : 0;
}

db::Value LookupDialog::currentValue(int resultColumn) const
{
    const int row = currentRow();
    // An empty result (row -1) gives a null Value without touching the model.
    return row < 0 ? db::Value() : model_->readValue(row, resultColumn);
}

}  // namespace est30::lookup
