#pragma once
// The multi-pick lookup for report criteria: a fixed grid of a check-box
// column, nine data columns and a hidden active-flag column adapted to the
// caller's query; single mode returns a row's values, multiple mode the
// ticked rows' values of one column. Ticks live in the local copy only.
#include "lookup/LookupDialog.h"
#include "lookup/SearchPanel.h"
#include "lookup/TParametrosPesquisa.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace est30::lookup {

class TF_PesquisaGlobal5Report : public LookupDialog {
    Q_OBJECT

public:
    static constexpr int kGridColumns = 11;  // check box, nine data columns, grdAtivo
    static constexpr int kGrdAtivo = 10;
    static constexpr int kTickWidth = 41;

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // The picked texts (a null value gives an empty text); no list when the
    // user cancels or the set-up fails.
    std::optional<QStringList> Open();
    QString Predicado(const QString& operador, const QString& valor) const;

    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // The font colour of a row's cells outside the selection.
    QColor corDaLinha(int row) const;

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool menuKey(QWidget* focused, int key) override;
    void afterOpen() override;

private:
    void LimparParametros();
    void setUp();
    // The list Open returns, filled in place: a failure half-way leaves
    // what was filled.
    void fillResult(QStringList& list) const;
    enum class Marca { Todos, Nenhum, Inverter };
    void marcar(Marca m);

    SearchPanel panel_;
    QStringList lines_;
    std::vector<int> map_;
    std::vector<bool> hidden_;
    bool focusSearchBox_ = false;
    bool situacao_ = false;
};

}  // namespace est30::lookup
