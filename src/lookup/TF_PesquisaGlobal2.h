#pragma once
// The second-generation single-pick lookup: the caller's inner query framed,
// searched by column, operator and case, ordered by a clicked title. It keeps
// its own operator order and searches only when asked.
#include "lookup/LookupDialog.h"
#include "lookup/SearchPanel.h"

namespace est30::lookup {

class TF_PesquisaGlobal2 : public LookupDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // The value of column ResultField (1-based) of the chosen row in its own
    // type; null when not confirmed. A rejected inner query throws.
    db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QString Predicado(const QString& operador, const QString& valor) const;

    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1TitleClick(int column);

protected:
    bool menuKey(QWidget* focused, int key) override;

private:
    SearchPanel panel_;
    QStringList lines_;
};

}  // namespace est30::lookup
