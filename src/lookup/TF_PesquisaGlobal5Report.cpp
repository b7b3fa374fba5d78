/*
 * A multi-pick lookup for report criteria: the caller fills parametrosPesquisa and calls Open,
 * whose setUp frames the statement, maps query columns onto a fixed grid of kGridColumns columns
 * through map_ and decides through hidden_ which grid columns show. FormShow resets the situation
 * boxes and schedules the first search, and every search rebuilds lines_ from the caller's
 * statement and adds the search clause and, when an active-flag column is known, a situation
 * filter. One matching row confirms the dialog, and on confirmation fillResult reads either the
 * current row or the ticked rows. parametrosPesquisa returns to its defaults after each call: done
 * clears it on any close that is not Accepted, and Open clears it after reading the result or
 * after a failure.
 */
#include "lookup/TF_PesquisaGlobal5Report.h"

#include "data/U_KRELO.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DbGrid.h"
#include "forms/Guarded.h"
#include "forms/MessageDialog.h"
#include "forms/ToolGlyphs.h"
#include "i18n/ModuleText.h"
#include "lookup/QueryTableModel.h"
#include "lookup/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace est30::lookup {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    // cxGrid1 is the object name the grid is known by.
    grid_->setObjectName(QStringLiteral("cxGrid1"));

    B_Localiza = addLocalizaButton();

    panel_ = makeSearchPanel(this, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                    QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                    QStringLiteral(">="), QStringLiteral("<>")});
    Panel1 = panel_.Panel1;
    ComboBox1 = panel_.ComboBox1;
    ComboBox2 = panel_.ComboBox2;
    Word_Search = panel_.Word_Search;
    RadioMaiuscula = panel_.RadioMaiuscula;
    RadioMinuscula = panel_.RadioMinuscula;
    RadioIdentico = panel_.RadioIdentico;
    layout_->addWidget(Panel1);

    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativoLayout = new QHBoxLayout(pnlAtivo);
    ativoLayout->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    // Ativos starts checked; FormShow sets both boxes again on every show.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoLayout->addWidget(chkAtivos);
    ativoLayout->addWidget(chkInativos);
    ativoLayout->addStretch();
    layout_->addWidget(pnlAtivo);
    layout_->addWidget(grid_, 1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* selLayout = new QHBoxLayout(pnlMultiplasSelecao);
    selLayout->setContentsMargins(0, 0, 0, 0);
    // The selection buttons take no focus, so clicking them leaves the grid focused on its current
    // row.
    auto selButton = [&](const char* name, const QString& hint, forms::Glyph glyph) {
        auto* b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(forms::toolGlyph(glyph));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        selLayout->addWidget(b);
        return b;
    };
    b_SelecionarTodos = selButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), forms::Glyph::MarcarTodos);
    b_DesmarcarTodos = selButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), forms::Glyph::DesmarcarTodos);
    b_InverterSelecao = selButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"), forms::Glyph::InverterSelecao);
    selLayout->addStretch();
    layout_->addWidget(pnlMultiplasSelecao);

    // The selected row: white on dark blue; other rows coloured by corDaLinha.
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(pal);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Grid column 0 is the tick column, fixed at kTickWidth pixels.
    grid_->setFixedColumnWidth(0, kTickWidth);
    grid_->setShowsEmptyText(true);
    // The model asks corDaLinha for the text colour of each row it paints.
    model_->setRowForeground([this](int row) { return corDaLinha(row); });
    model_->setCheckColumn(0);
    // Until setUp runs, no grid column is mapped to a query column and every one is hidden.
    map_.assign(kGridColumns, -1);
    hidden_.assign(kGridColumns, true);

    Pesquisar1->setText(QStringLiteral("&Localizar\tF3"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addMenuAction(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QStringLiteral("Enter"));
    attachMenu(this, PopupMenu1);
    attachMenu(grid_, PopupMenu1);
    attachMenu(Word_Search, PopupMenu2);

    forms::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    forms::connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { B_LocalizaClick(Pesquisar1); });
    forms::connectGuarded(Localizar1, &QAction::triggered, this, [this] { menuKey(Word_Search, Qt::Key_Return); });
    forms::connectGuarded(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    // Either box reruns the search with the new situation filter, so a click that leaves one
    // matching row confirms the dialog.
    forms::connectGuarded(chkAtivos, &QCheckBox::clicked, this, [this] { B_LocalizaClick(chkAtivos); });
    forms::connectGuarded(chkInativos, &QCheckBox::clicked, this, [this] { B_LocalizaClick(chkInativos); });
    // A double click ticks the row in multiple mode and confirms.
    forms::connectGuarded(grid_, &QTableView::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(); });
    forms::connectGuarded(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    forms::connectGuarded(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    forms::connectGuarded(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });

    resize(526, 380);
    // The parameters start at the TParametrosPesquisa defaults.
    LimparParametros();
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // The result stays empty unless the dialog is accepted.
    std::optional<QStringList> result;
    try {
        // setUp throws when the grid has too few columns for the query and can fail while opening
        // it; the outer catch clears the parameters and returns no list.
        setUp();
        if (exec() == QDialog::Accepted) {
            result = QStringList();
            // A failure while reading still returns the list as far as it was filled, because
            // result already holds it.
            try {
                fillResult(*result);
            } catch (...) {
                // keeps what was filled up to the failure
            }
            LimparParametros();
        }
    } catch (...) {
        LimparParametros();
    }
    // Reached on every path, since both failures are caught, so the query is closed and the grid
    // emptied after each call.
    Query->Close();
    model_->reload();
    return result;
}

void TF_PesquisaGlobal5Report::setUp()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiple);

    // The word is looked for anywhere in the upper-cased statement, e.g. in a WHERE condition, not
    // only among the selected columns.
    if (p.nomeCampoAtivo.isEmpty() && data::upperAscii(p.Sql).contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    // situacao_ turns on the situation boxes, the situation filter in searches and red rows.
    situacao_ = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(situacao_);
    chkAtivos->setVisible(situacao_ && !p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(situacao_ && !p.EscondeCheckAtivoInativo);

    Query->Close();
    MontarConsulta(lines_, p.Sql, frameGlobal5Report());
    Query->setSQL(lines_);
    // The mapping is cleared before the reopen and filled only once the column names of the new
    // query are known.
    map_.assign(kGridColumns, -1);
    model_->setColumnMap(map_);
    reopen();

    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    map_.assign(kGridColumns, -1);
    // Grid column kGrdAtivo shows the query column named by nomeCampoAtivo.
    if (situacao_)
        map_[kGrdAtivo] = Query->fieldIndex(p.nomeCampoAtivo);
    ComboBox1->clear();
    int ativoPos = -1;
    int selPos = -1;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const QString name = Query->column(i).name;
        ComboBox1->addItem(name);
        const QString upper = data::upperAscii(name);
        // nomeCampoAtivo is compared with the upper-cased name, so it has to be given in upper
        // case.
        if (upper == p.nomeCampoAtivo)
            ativoPos = i;
        // Multiple mode maps query column i to grid column i, so the first query column lands on
        // the tick column 0; single mode shifts by one and leaves column 0 unused.
        const int gridColumn = multiple ? i : i + 1;
        if (multiple && upper == QLatin1String("SEL"))
            selPos = i;
        // Multiple mode throws at the 12th query column (i 11), single mode at the 11th (i 10).
        if (gridColumn >= kGridColumns)
            throw db::DbError(i18n::moduleText("A grade não tem coluna para %1.").arg(name));
        map_[static_cast<size_t>(gridColumn)] = i;
    }
    // The list was filled in query order, so the query index is still the list index here.
    if (ativoPos >= 0)
        ComboBox1->removeItem(ativoPos);

    const int n = ComboBox1->count();
    for (int c = 0; c < kGridColumns; ++c) {
        // Example: single mode with CODIGO, NOME, ATIVO and ATIVO as the flag gives n 2, so grid
        // columns 1 and 2 show, while column 3 with ATIVO, the tick column and kGrdAtivo stay
        // hidden.
        bool hide = c == kGrdAtivo || (multiple ? c >= n : c >= n + 1);
        if (c == 0)
            hide = !multiple;
        hidden_[static_cast<size_t>(c)] = hide;
    }
    model_->setColumnMap(map_);
    // The tick column header gets an empty text.
    if (multiple)
        model_->setHeaderText(0, QString(""));
    // The reopen above ran before hidden_ was computed, so the new visibility is applied here.
    afterOpen();

    // More than three search columns: each column as wide as what it
    // holds; otherwise the data columns share the width beside the ticks.
    grid_->setColumnWidths(n > 3 ? forms::DbGrid::ColumnWidths::Fit : forms::DbGrid::ColumnWidths::Share);

    // In multiple mode the SEL column is taken out of the search list by its name.
    if (selPos >= 0)
        ComboBox1->removeItem(ComboBox1->findText(Query->column(selPos).name, Qt::MatchExactly));
    // With SEL, CODIGO, NOME in multiple mode, the list is CODIGO, NOME after the removal, and
    // DefaultField 2 selects NOME.
    ComboBox1->setCurrentIndex(p.DefaultField - 1);
    ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
    focusSearchBox_ = true;
}

void TF_PesquisaGlobal5Report::afterOpen()
{
    // The model may have fewer columns than kGridColumns, and only those are touched.
    for (int c = 0; c < kGridColumns && c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, hidden_[static_cast<size_t>(c)]);
}

void TF_PesquisaGlobal5Report::fillResult(QStringList& list) const
{
    if (model_->rowCount() == 0)
        return;
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        // Single mode returns every query column of the current row in query order, including the
        // active-flag column.
        const int row = currentRow();
        for (int c = 0; c < Query->FieldCount(); ++c)
            list << model_->readText(row, c);
        return;
    }
    if (!model_->hasRows(2)) {  // exactly one row: all of it, ticked or not
        for (int c = 0; c < Query->FieldCount(); ++c)
            list << model_->readText(0, c);
        return;
    }
    // Every ticked row in the query's order: one pass to the end, the rows
    // read and let go on the way.
    model_->readToEnd();
    // ResultField is taken as a query column index: with SEL, CODIGO, NOME, ResultField 1 reads
    // CODIGO from each ticked row.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->readChecked(row))
            list << model_->readText(row, parametrosPesquisa.ResultField);
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    if (focusSearchBox_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid_->setFocus();
    }
    // Each show starts with only active rows selected, whatever the boxes held in the last call.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The first search runs once the modal loop is up, so that a single
    // match can close the dialog like any later search.
    QTimer::singleShot(0, this, [this] {
        // The dialog may already be closed when the timer fires, and then nothing is searched.
        if (isVisible())
            forms::guarded([this] { B_LocalizaClick(this); });
    });
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    // With situation filtering on and both boxes cleared, the user is told and no search runs.
    if (situacao_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        forms::MessageDialog::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        WaitCursor wait;
        // The statement is rebuilt from p.Sql each time, so only the current search and situation
        // apply.
        MontarConsulta(lines_, p.Sql, frameGlobal5Report());
        AplicarPesquisa(lines_, ComboBox1->currentText(), caseModeOf(panel_), ComboBox2->currentText(), Word_Search->text());
        if (situacao_)
            lines_ << FiltroSituacao(p.nomeCampoAtivo, chkAtivos->isChecked(), chkInativos->isChecked());
        Query->setSQL(lines_);
        reopen();
    }
    if (model_->rowCount() == 0)
        return;
    if (model_->hasRows(2))
        forms::Abort();  // two or more rows: the search ends here
    B_OKClick(this);
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks the current row whatever column stands current: Qt's grid
    // ticks only when the tick column itself is current, which a row reached
    // with the arrows or clicked on its text never has.
    if (watched == grid_ && event->type() == QEvent::KeyPress && parametrosPesquisa.utilizaMultiplasSelecao) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const int row = currentRow();
            // Without a current row nothing is ticked, but the key is still consumed.
            if (row >= 0)
                model_->setChecked(row, !model_->isChecked(row));
            // Returning true keeps the grid's own Space handling from toggling the tick a second
            // time.
            return true;
        }
    }
    return LookupDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (model_->rowCount() == 0)
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        model_->setChecked(currentRow(), true);
    B_OKClick(grid_);
}

void TF_PesquisaGlobal5Report::marcar(Marca m)
{
    if (model_->rowCount() == 0)
        return;
    // The current cell is saved before the bulk change and put back after it.
    const QModelIndex current = grid_->currentIndex();
    switch (m) {
    case Marca::Todos: model_->tickAll(QueryTableModel::Ticks::All); break;
    case Marca::Nenhum: model_->tickAll(QueryTableModel::Ticks::None); break;
    case Marca::Inverter: model_->tickAll(QueryTableModel::Ticks::Invert); break;
    }
    grid_->setCurrentIndex(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { marcar(Marca::Todos); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { marcar(Marca::Nenhum); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { marcar(Marca::Inverter); }

QColor TF_PesquisaGlobal5Report::corDaLinha(int row) const
{
    // Grid column kGrdAtivo holds the active flag only when setUp mapped it; otherwise the flag
    // text stays empty.
    const int col = map_[kGrdAtivo] >= 0 ? model_->resultColumn(kGrdAtivo) : -1;
    const QString ativo = col >= 0 ? model_->text(row, col) : QString();
    // A flag of "1" or no situation filtering gives black; a flag of "0", an empty flag or an
    // unmapped flag with filtering on gives red.
    if (ativo == QLatin1String("1") || !situacao_)
        return Qt::black;
    return Qt::red;
}

void TF_PesquisaGlobal5Report::done(int r)
{
    // Escape, Cancel and closing the window all clear the parameters here; the Accepted path
    // clears them in Open after fillResult has read ResultField and the mode.
    if (r != QDialog::Accepted)
        LimparParametros();
    LookupDialog::done(r);
}

bool TF_PesquisaGlobal5Report::menuKey(QWidget* focused, int key)
{
    switch (key) {
    case Qt::Key_Return:
        if (focused == Word_Search) {
            // The guarded search returns false when two or more rows end it, so focus stays in the
            // box; with no rows the dialog stays visible and focus moves to the grid.
            if (forms::guarded([this] { B_LocalizaClick(Localizar1); }) && isVisible())
                grid_->setFocus();
        } else {
            B_OKClick(OK1);
        }
        return true;
    case Qt::Key_Escape:
        // Escape cancels through the same handler as the Cancel action.
        B_CancelaClick(Cancela1);
        return true;
    case Qt::Key_F3:
        // F3 is consumed even when searching is disabled.
        if (Pesquisar1->isEnabled())
            B_LocalizaClick(Pesquisar1);
        return true;
    default:
        return false;
    }
}

}  // namespace est30::lookup
