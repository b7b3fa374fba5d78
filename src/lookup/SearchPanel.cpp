/*
 * Builds the search panel's widgets and lays them out on a grid, and reads back which case button
 * is chosen. Every widget is created as a child of Panel1, and Panel1 as a child of the given
 * parent, so Qt parenting owns them all.
 */
#include "lookup/SearchPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace est30::lookup {

SearchPanel makeSearchPanel(QWidget* parent, const QStringList& operators)
{
    SearchPanel p;
    p.Panel1 = new QWidget(parent);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    p.layout = new QGridLayout(p.Panel1);
    p.layout->setContentsMargins(0, 0, 0, 0);
    p.ComboBox1 = new QComboBox(p.Panel1);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox2 = new QComboBox(p.Panel1);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->addItems(operators);
    p.Word_Search = new QLineEdit(p.Panel1);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // Maiúsculas starts checked, so a new panel always has one case button on.
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.Panel1);
    p.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    p.RadioMaiuscula->setChecked(true);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.Panel1);
    p.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), p.Panel1);
    p.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // Cells (0,2) and (2,0 to 2) are left empty; column 2 of row 1 is where a caller can add its
    // own search button.
    p.layout->addWidget(p.ComboBox1, 0, 0);
    p.layout->addWidget(p.ComboBox2, 0, 1);
    p.layout->addWidget(p.Word_Search, 1, 0, 1, 2);
    p.layout->addWidget(p.RadioMaiuscula, 0, 3);
    p.layout->addWidget(p.RadioMinuscula, 1, 3);
    p.layout->addWidget(p.RadioIdentico, 2, 3);
    // Extra width goes two parts to the column combo and its text row, one part to the operator
    // combo.
    p.layout->setColumnStretch(0, 2);
    p.layout->setColumnStretch(1, 1);
    return p;
}

// The buttons are tested in this order, so if neither of the first two is checked the result is
// Identico.
CaseMode caseModeOf(const SearchPanel& p)
{
    if (p.RadioMaiuscula->isChecked())
        return CaseMode::Maiuscula;
    if (p.RadioMinuscula->isChecked())
        return CaseMode::Minuscula;
    return CaseMode::Identico;
}

}  // namespace est30::lookup
