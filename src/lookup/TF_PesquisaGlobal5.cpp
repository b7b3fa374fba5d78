/*
 * A single-pick lookup dialog: Open frames the caller's statement into lines_ with MontarConsulta,
 * opens it, fills the search-column list without any ROWID column, runs the dialog modally and
 * returns one column of the chosen row. Searches and header clicks change the same lines_ through
 * AplicarPesquisa and AplicarOrdem and then reopen the query, so each change builds on the
 * statement the previous step left. A search that finds exactly one row confirms the dialog, two
 * or more put the first row current and end the search, and none leaves the dialog open. ROWID
 * columns are hidden again each time afterOpen runs.
 */
#include "lookup/TF_PesquisaGlobal5.h"

#include "data/U_KRELO.h"
#include "db/Query.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "lookup/QueryTableModel.h"
#include "lookup/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace est30::lookup {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));

    B_Localiza = addLocalizaButton();

    // The operator labels in the order DefaultOperator counts them from 1, so DefaultOperator 3
    // picks Contendo.
    panel_ = makeSearchPanel(this, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                    QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                    QStringLiteral(">="), QStringLiteral("<>")});
    // The panel's widgets are copied into public members so handlers and callers reach them by
    // name, while panel_ stays whole for caseModeOf.
    Panel1 = panel_.Panel1;
    ComboBox1 = panel_.ComboBox1;
    ComboBox2 = panel_.ComboBox2;
    Word_Search = panel_.Word_Search;
    RadioMaiuscula = panel_.RadioMaiuscula;
    RadioMinuscula = panel_.RadioMinuscula;
    RadioIdentico = panel_.RadioIdentico;
    layout_->addWidget(Panel1);
    // The stretch factor 1 gives the grid all spare height, with the search panel kept above it.
    layout_->addWidget(grid_, 1);

    Pesquisar1->setText(QStringLiteral("&Localizar\tF3"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addMenuAction(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QStringLiteral("Enter"));
    attachMenu(this, PopupMenu1);
    attachMenu(grid_, PopupMenu1);
    attachMenu(Word_Search, PopupMenu2);

    forms::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    forms::connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { B_LocalizaClick(Pesquisar1); });
    // The Localizar menu entry acts as Return pressed in the search box, so it shares menuKey's
    // focus handling.
    forms::connectGuarded(Localizar1, &QAction::triggered, this, [this] { menuKey(Word_Search, Qt::Key_Return); });
    forms::connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    forms::connectGuarded(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                          [this](int section) { DBGrid1TitleClick(section); });
    forms::connectGuarded(grid_, &QTableView::doubleClicked, this, [this] { B_OKClick(grid_); });

    resize(540, 438);
    move(209, 128);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

db::Value TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                   const QString& OrderField)
{
    // The destructor runs on every way out of Open, including a throw from reopen or exec, so the
    // query is closed and the model reloaded against it after each call.
    struct CloseAtEnd {
        TF_PesquisaGlobal5* d;
        ~CloseAtEnd()
        {
            d->Query->Close();
            d->model_->reload();
        }
    } closeAtEnd{this};

    Query->Close();
    // lines_ now holds the framed statement, and later searches and orderings edit this text.
    MontarConsulta(lines_, SQL, frameGlobal5(), OrderField);
    Query->setSQL(lines_);
    reopen();

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->addItem(Query->column(i).name);
        // DefaultField is 1-based: 2 selects the second query column.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        int rowid = -1;
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (data::upperAscii(ComboBox1->itemText(i)) == QLatin1String("ROWID"))
                rowid = i;
        // With columns ROWID, CODIGO, NOME and DefaultField 2, CODIGO stays current after ROWID
        // goes; with DefaultField 1 the removed ROWID was current, so no search column is left
        // current.
        if (rowid >= 0) {
            const bool wasCurrent = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(rowid);  // keeps another current entry current
            if (wasCurrent)
                ComboBox1->setCurrentIndex(-1);
        }
        // DefaultOperator is 1-based like DefaultField.
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        focusSearchBox_ = true;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        focusSearchBox_ = false;
    }

    // Any result other than Accepted gives a null value.
    if (exec() != QDialog::Accepted)
        return {};
    // ResultField is 1-based, so 1 reads the first query column of the current row.
    return currentValue(ResultField - 1);
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    // The search text is selected so that typing replaces the last search.
    if (focusSearchBox_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid_->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < Query->FieldCount(); ++i)
        grid_->setColumnHidden(i, data::upperAscii(Query->column(i).name) == QLatin1String("ROWID"));
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    {
        // The inner block ends the wait cursor before the row count decides anything, and restores
        // it even when reopen throws.
        WaitCursor wait;
        AplicarPesquisa(lines_, ComboBox1->currentText(), caseModeOf(panel_), ComboBox2->currentText(), Word_Search->text());
        Query->setSQL(lines_);
        reopen();
    }
    if (model_->rowCount() == 0)
        return;
    // Counting stops at the second row: a large result is never read through.
    if (model_->hasRows(2)) {
        // The first row becomes current while the grid keeps its current column; forms::Abort then
        // ends the handler, so B_OKClick is reached only when exactly one row was found.
        grid_->setCurrentIndex(model_->index(0, grid_->currentIndex().column()));
        forms::Abort();
    }
    B_OKClick(this);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    // A header section index is taken as the query column index; sections outside the query's
    // columns are ignored.
    if (column < 0 || column >= Query->FieldCount())
        return;
    WaitCursor wait;
    // The ordering is applied to lines_ as the last search left it, so the current filter is kept.
    AplicarOrdem(lines_, Query->column(column).name);
    Query->setSQL(lines_);
    reopen();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    // Only the button follows the text; F3 and the menu entry still search with an empty box.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

bool TF_PesquisaGlobal5::menuKey(QWidget* focused, int key)
{
    switch (key) {
    case Qt::Key_Return:
        if (focused == Word_Search) {
            // Two or more rows end the search silently and the focus stays here.
            if (forms::guarded([this] { B_LocalizaClick(Localizar1); }) && isVisible())
                grid_->setFocus();
        } else {
            // Return anywhere but the search box confirms the current row.
            B_OKClick(OK1);
        }
        return true;
    case Qt::Key_Escape:
        B_CancelaClick(Cancela1);
        return true;
    case Qt::Key_F3:
        // Pesquisar1 is enabled only in pgWordSearch style, so in pgSingle F3 is consumed without
        // searching.
        if (Pesquisar1->isEnabled())
            B_LocalizaClick(Pesquisar1);
        return true;
    default:
        return false;
    }
}

}  // namespace est30::lookup
