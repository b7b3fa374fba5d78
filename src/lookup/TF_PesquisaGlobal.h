#pragma once
// The oldest single-pick lookup: the caller writes the whole statement into
// Query beforehand; the search only sets its WordSearch parameter; a title
// click orders the free statement, alternating the direction. Every column
// of the chosen row is kept for GetResults.
#include "lookup/LookupDialog.h"

#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace est30::lookup {

class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    int ResultField = 1;      // 1-based column returned by Open
    bool WordSearch = false;  // show the search panel

    // The caller's statement lives here (text, parameters).
    db::Query& statement() { return *Query; }

    // The value of column ResultField of the chosen row; null when not confirmed.
    db::Value Open();
    // A column (1-based) of the row chosen at the last confirmation; null
    // outside 1 to the number of columns.
    db::Value GetResults(int index) const;

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1TitleClick(int column);

protected:
    bool menuKey(QWidget* focused, int key) override;

private:
    void bindPattern();
    std::vector<db::Value> Results;
};

}  // namespace est30::lookup
