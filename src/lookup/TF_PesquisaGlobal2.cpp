/*
 * Single-pick lookup that frames the caller's inner SQL into lines_ and rewrites those lines for
 * each search and each ordering. Open builds the framed statement, opens it, fills the column
 * combo from the result and runs the dialog. A search passes column, case mode, operator and text
 * to AplicarPesquisa, and a title click passes the column name to AplicarOrdem. Both then set the
 * edited lines as the statement and reopen. On every way out of Open the query is closed and the
 * model reloaded.
 */
#include "lookup/TF_PesquisaGlobal2.h"

#include "db/Query.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "lookup/QueryTableModel.h"
#include "lookup/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace est30::lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    // ComboBox2 indices follow this list: DefaultOperator 1 selects Contendo and 4 selects "=".
    panel_ = makeSearchPanel(this, {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                    QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                    QStringLiteral(">="), QStringLiteral("<>")});
    Panel1 = panel_.Panel1;
    ComboBox1 = panel_.ComboBox1;
    ComboBox2 = panel_.ComboBox2;
    Word_Search = panel_.Word_Search;
    RadioMaiuscula = panel_.RadioMaiuscula;
    RadioMinuscula = panel_.RadioMinuscula;
    RadioIdentico = panel_.RadioIdentico;
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    // Fills the empty cell of row 1, column 2 left by makeSearchPanel, beside the search text.
    panel_.layout->addWidget(B_Pesquisa, 1, 2);
    layout_->addWidget(Panel1);
    layout_->addWidget(grid_, 1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addMenuAction(PopupMenu2, "Localizar1", QStringLiteral("&Localizar"), QStringLiteral("Enter"));
    // The inherited menu is attached to the dialog itself as well as the grid; the panel has its
    // own.
    attachMenu(this, PopupMenu1);
    attachMenu(grid_, PopupMenu1);
    attachMenu(Panel1, PopupMenu2);

    forms::connectGuarded(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    forms::connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { B_PesquisaClick(Pesquisar1); });
    forms::connectGuarded(Localizar1, &QAction::triggered, this, [this] { menuKey(Word_Search, Qt::Key_Return); });
    forms::connectGuarded(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                          [this](int section) { DBGrid1TitleClick(section); });
    forms::connectGuarded(grid_, &QTableView::doubleClicked, this, [this] { B_OKClick(grid_); });
    resize(705, 440);
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

db::Value TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    // The destructor runs on return, on rejection and on an exception from building or opening, so
    // the query never stays open after Open.
    struct CloseAtEnd {
        TF_PesquisaGlobal2* d;
        ~CloseAtEnd()
        {
            d->Query->Close();
            d->model_->reload();
        }
    } closeAtEnd{this};

    // Drops any earlier result before the new framed text is set and opened.
    Query->Close();
    MontarConsulta(lines_, SQL, frameGlobal5());
    Query->setSQL(lines_);
    reopen();

    // Only pgWordSearch shows the panel and enables the F3 search action; other styles show just
    // the grid.
    const bool search = Style == pgWordSearch;
    B_Pesquisa->setVisible(search);
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    if (search) {
        ComboBox1->clear();
        // Column names come from the opened result, so the combo lists the framed statement's
        // columns in order.
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->addItem(Query->column(i).name);
        // DefaultField is 1-based: 1 selects the first column, and 0 gives index -1, which leaves
        // no selection.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    if (exec() != QDialog::Accepted)
        return {};
    return currentValue(ResultField - 1);
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // Focus goes to the text only when the panel was not hidden by Open's style.
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    WaitCursor wait;
    // Operator and column are passed as the combos' texts, not their indices.
    AplicarPesquisa(lines_, ComboBox1->currentText(), caseModeOf(panel_), ComboBox2->currentText(), Word_Search->text());
    Query->setSQL(lines_);
    reopen();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= Query->FieldCount())
        return;
    WaitCursor wait;
    AplicarOrdem(lines_, Query->column(column).name);
    Query->setSQL(lines_);
    reopen();
}

// Return confirms from anywhere outside the panel, and Esc and F3 are consumed whatever the focus.
bool TF_PesquisaGlobal2::menuKey(QWidget* focused, int key)
{
    switch (key) {
    case Qt::Key_Return:
        if (focused && Panel1->isAncestorOf(focused)) {
            B_PesquisaClick(Localizar1);
            grid_->setFocus();
        } else {
            B_OKClick(OK1);
        }
        return true;
    case Qt::Key_Escape:
        B_CancelaClick(Cancela1);
        return true;
    case Qt::Key_F3:
        if (Pesquisar1->isEnabled())
            B_PesquisaClick(Pesquisar1);
        return true;
    default:
        return false;
    }
}

}  // namespace est30::lookup
