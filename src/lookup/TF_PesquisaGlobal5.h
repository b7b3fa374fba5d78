#pragma once
// The single-pick lookup the report window calls: the caller's inner query
// framed, searched by column, operator and case, ordered by a clicked title;
// a ROWID column stays hidden, and a search that finds one row confirms.
#include "lookup/LookupDialog.h"
#include "lookup/SearchPanel.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace est30::lookup {

class TF_PesquisaGlobal5 : public LookupDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // The value of column ResultField (1-based) of the chosen row in its own
    // type; null when not confirmed. A rejected inner query throws (DbError)
    // without showing the dialog.
    db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const QString& OrderField);

    QString Predicado(const QString& operador, const QString& valor) const;

    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender) override;
    void QueryAfterOpen();
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();

protected:
    bool menuKey(QWidget* focused, int key) override;
    void afterOpen() override { QueryAfterOpen(); }

private:
    SearchPanel panel_;
    QStringList lines_;
    bool focusSearchBox_ = false;
};

}  // namespace est30::lookup
