/*
 * Adds the consult tool buttons to the inherited tool bar ahead of the exit button, a print dialog
 * over the window's own printer, and two handlers. The search button commits the focused edit, and
 * a column-title click rewrites a query's ordering and reopens it.
 */
#include "forms/TF_Consult_Form5.h"

#include "db/Query.h"
#include "forms/Guarded.h"
#include "forms/TitleOrder.h"
#include "forms/ToolBarStrip.h"

#include <QApplication>
#include <QFrame>
#include <QPrintDialog>
#include <QToolButton>

namespace est30::forms {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    B_Localiza = makeToolButton(ToolBar1, "B_Localiza", QStringLiteral("&Localizar"),
                                QStringLiteral("Localiza um registro"), Glyph::Localizar);
    b_detalhe = makeToolButton(ToolBar1, "b_detalhe", QStringLiteral("&Detalhes"),
                               QStringLiteral("Exibir detalhes do item selecionado"), Glyph::Detalhes);
    b_imprime = makeToolButton(ToolBar1, "b_imprime", QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir os dados da consulta"), Glyph::Imprime);
    b_grafico = makeToolButton(ToolBar1, "b_grafico", QStringLiteral("&Gráfico"),
                               QStringLiteral("Exibir o gráfico da consulta"), Glyph::Grafico);
    b_grafico->hide();
    ToolButton1 = makeToolDivider(ToolBar1, "ToolButton1", 8);
    // Each is inserted at B_Sair's current index, so they keep this order and all sit left of the
    // exit button: Localizar, Detalhes, Imprime, Gráfico, divider, then Sair.
    for (QWidget* w : {static_cast<QWidget*>(B_Localiza), static_cast<QWidget*>(b_detalhe),
                       static_cast<QWidget*>(b_imprime), static_cast<QWidget*>(b_grafico),
                       static_cast<QWidget*>(ToolButton1)})
        addToolButton(w);

    PrintDialog1 = new QPrintDialog(&printer_, this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    connectGuarded(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    clearActiveControl();
}

void TF_Consult_Form5::CliqueTitulo(db::Query& Query, const QString& FieldName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard's destructor restores the cursor on every way out, including when
    // OrdenarPorTitulo, setSQL or Open throws, so the override cursor is always popped once for
    // each push.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Works on a copy of the SQL lines; OrdenarPorTitulo is given that copy for FieldName, and
    // setSQL writes it back.
    QStringList sql = Query.SQL();
    OrdenarPorTitulo(sql, FieldName);
    Query.setSQL(sql);  // closes the query; parameter values survive
    Query.Open();
}

}  // namespace est30::forms
