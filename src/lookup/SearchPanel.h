#pragma once
// The search panel of the framed dialogs: column, operator, search text and
// the three case buttons, as named widgets.
#include "lookup/LookupText.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class QGridLayout;

namespace est30::lookup {

struct SearchPanel {
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QGridLayout* layout = nullptr;
};

SearchPanel makeSearchPanel(QWidget* parent, const QStringList& operators);
CaseMode caseModeOf(const SearchPanel& p);

}  // namespace est30::lookup
