/*
 * Single-pick lookup over a statement the caller writes into Query. The constructor puts a panel
 * with three mode buttons, the search text and a search button above the inherited grid. A search
 * binds the typed text, shaped by the chosen mode, to the WordSearch parameter and reopens. A
 * title click orders the statement and reloads the model. Open runs the dialog modally, copies
 * every column of the chosen row into Results and returns column ResultField; afterwards the query
 * is closed and the model reloaded.
 */
#include "lookup/TF_PesquisaGlobal.h"

#include "db/Query.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "lookup/LookupText.h"
#include "lookup/OrdenarPelaColuna.h"
#include "lookup/QueryTableModel.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace est30::lookup {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    auto radio = [&](const char* name, const QString& text, const QString& hint) {
        auto* r = new QRadioButton(text, Panel1);
        r->setObjectName(QLatin1String(name));
        r->setToolTip(hint);
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Conteúdo"), QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Iniciado por"), QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Finalizado por"), QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(RadioButton1, 0, 1);
    grid->addWidget(RadioButton2, 0, 2);
    grid->addWidget(RadioButton3, 0, 3);
    grid->addWidget(Word_Search, 1, 0, 1, 3);
    grid->addWidget(B_Pesquisa, 1, 3);
    layout_->addWidget(Panel1);
    layout_->addWidget(grid_, 1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = addMenuAction(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"), QStringLiteral("Enter"));
    // The grid gets the inherited menu; the panel gets its own menu, holding only Localizar.
    attachMenu(grid_, PopupMenu1);
    attachMenu(Panel1, PopupMenu2);

    forms::connectGuarded(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    forms::connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { B_PesquisaClick(Pesquisar1); });
    // Calls menuKey as if Return were pressed in Word_Search. Word_Search is inside Panel1, so
    // this searches and then moves focus to the grid.
    forms::connectGuarded(Pesquisar2, &QAction::triggered, this, [this] { menuKey(Word_Search, Qt::Key_Return); });
    forms::connectGuarded(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                          [this](int section) { DBGrid1TitleClick(section); });
    // A double click in the grid confirms the current row as OK would.
    forms::connectGuarded(grid_, &QTableView::doubleClicked, this, [this] { B_OKClick(grid_); });
    resize(426, 336);
}

void TF_PesquisaGlobal::bindPattern()
{
    // RadioButton3 is the fallback whenever neither of the first two is checked.
    const ModoPesquisa modo = RadioButton1->isChecked()   ? ModoPesquisa::Conteudo
                              : RadioButton2->isChecked() ? ModoPesquisa::IniciadoPor
                                                          : ModoPesquisa::FinalizadoPor;
    // The typed text goes through the parameter, never into the statement.
    if (Query->hasParam(QStringLiteral("WordSearch")))
        Query->bindText(QStringLiteral("WordSearch"), PadraoPesquisa(modo, Word_Search->text()));
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    // With WordSearch false, the panel is hidden and F3 searching is disabled, and focus goes to
    // the grid.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The parameter is bound before reopen, so the statement opens with the current mode's
        // pattern for the cleared text.
        bindPattern();
    } else {
        grid_->setFocus();
    }
    reopen();
}

db::Value TF_PesquisaGlobal::Open()
{
    db::Value result;
    // Results is replaced only when a row is confirmed. A cancelled dialog, or a confirmation with
    // no current row, leaves the previous Results and returns null.
    if (exec() == QDialog::Accepted) {
        const int row = currentRow();
        if (row >= 0) {
            Results.clear();
            for (int c = 0; c < Query->FieldCount(); ++c)
                Results.push_back(model_->readValue(row, c));
            // ResultField is 1-based; with ResultField 2 this reads result column 1, and a read
            // failure propagates.
            result = model_->readValue(row, ResultField - 1);
        }
    }
    // Closing and then reloading makes the model drop its rows, so the grid shows nothing until
    // the next open.
    Query->Close();
    model_->reload();
    return result;
}

db::Value TF_PesquisaGlobal::GetResults(int index) const
{
    // 1-based: with three columns, index 3 gives Results[2], and index 0 or 4 gives null.
    if (index < 1 || index > static_cast<int>(Results.size()))
        return {};
    return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    bindPattern();
    reopen();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    // Header sections past the result's columns are ignored.
    if (column < 0 || column >= Query->FieldCount())
        return;
    // The destructor reloads the model when the scope ends, also when OrdenarPelaColuna throws, so
    // the grid always follows the statement as it now stands.
    struct Follow {
        QueryTableModel* m;
        ~Follow() { m->reload(); }
    } follow{model_};
    OrdenarPelaColuna(Query.get(), Query->column(column).name);
}

bool TF_PesquisaGlobal::menuKey(QWidget* focused, int key)
{
    const bool inGrid = focused == grid_;
    // Focus anywhere inside the panel, such as Word_Search, counts as in the panel.
    const bool inPanel = focused && Panel1->isAncestorOf(focused);
    switch (key) {
    case Qt::Key_Return:
        if (inPanel) {
            B_PesquisaClick(Pesquisar2);
            grid_->setFocus();
        } else if (inGrid) {
            B_OKClick(OK1);
        }
        // Return is reported handled only in the panel or the grid; elsewhere it passes on.
        return inPanel || inGrid;
    case Qt::Key_Escape:
        if (inGrid)
            B_CancelaClick(Cancela1);
        // Esc is consumed everywhere but cancels only from the grid.
        return true;  // outside the grid Esc does nothing
    case Qt::Key_F3:
        if (inGrid && Pesquisar1->isEnabled())
            B_PesquisaClick(Pesquisar1);
        // In the grid F3 is consumed even when searching is disabled.
        return inGrid;
    default:
        return false;
    }
}

}  // namespace est30::lookup
