#include "lookup/LookupDialog.h"

#include "db/Query.h"
#include "forms/Guarded.h"
#include "lookup/QueryTableModel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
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
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        toolBar_->addWidget(b);
        return b;
    };
    B_OK = button("B_OK", QStringLiteral("&OK"));
    B_Cancela = button("B_Cancela", QStringLiteral("&Cancela"));
    B_Tabela = button("B_Tabela", QStringLiteral("&Tabela"));
    B_Tabela->setVisible(false);
    toolBar_->addStretch();
    forms::connectGuarded(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(B_OK); });
    forms::connectGuarded(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new QueryTableModel(*Query, this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuAction(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"), QStringLiteral("F3"));
    OK1 = addMenuAction(PopupMenu1, "OK1", QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = addMenuAction(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QStringLiteral("Esc"));
    forms::connectGuarded(OK1, &QAction::triggered, this, [this] { B_OKClick(OK1); });
    forms::connectGuarded(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(Cancela1); });

    QCoreApplication::instance()->installEventFilter(this);
}

LookupDialog::~LookupDialog()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The model reads the query: drop it from the view before the query goes.
    grid_->setModel(nullptr);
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

void LookupDialog::attachMenu(QWidget* w, QMenu* menu)
{
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, menu, [w, menu](const QPoint& p) { menu->popup(w->mapToGlobal(p)); });
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this)
        return false;
    // An ignored key press travels up to the parents: only the first receiver counts.
    QWidget* focused = focusWidget() ? focusWidget() : this;
    if (w != focused)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_F3)
        return false;
    bool eaten = false;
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
    auto follow = [this] {
        model_->reload();
        if (model_->rowCount() > 0)
            grid_->setCurrentIndex(model_->index(0, 0));
    };
    try {
        Query->Close();
        Query->Open();
    } catch (...) {
        follow();
        throw;
    }
    follow();
    afterOpen();
}

int LookupDialog::currentRow() const
{
    if (model_->rowCount() == 0)
        return -1;
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : 0;
}

db::Value LookupDialog::currentValue(int resultColumn) const
{
    const int row = currentRow();
    return row < 0 ? db::Value() : model_->value(row, resultColumn);
}

}  // namespace est30::lookup
