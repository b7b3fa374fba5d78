#pragma once
// Third level: the consult buttons, a print dialog, committing the focused
// edit before a search, and ordering a grid by a clicked column title.
#include "forms/TF_Single_Form5.h"

#include <QPrinter>

class QFrame;
class QPrintDialog;

namespace est30::db {
class Query;
}

namespace est30::forms {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QFrame* ToolButton1 = nullptr;
    QToolButton* b_detalhe = nullptr;  // no handler here; concrete windows wire or hide it
    QToolButton* b_grafico = nullptr;  // hidden
    QToolButton* b_imprime = nullptr;  // no handler here
    QPrintDialog* PrintDialog1 = nullptr;
    QToolButton* B_Localiza = nullptr;

    // Takes the focus off the focused control so that its exit handling runs
    // before the search; concrete windows call it first.
    virtual void B_LocalizaClick(QObject* Sender);

    // Title-click handler for a concrete window's grid: orders the grid's
    // query by the clicked column's field and opens it again, with the wait
    // cursor up meanwhile. A failure to open propagates (the SQL keeps the
    // new ordering); the grid's model is the caller's to refresh.
    virtual void CliqueTitulo(db::Query& Query, const QString& FieldName);

private:
    QPrinter printer_;
};

}  // namespace est30::forms
