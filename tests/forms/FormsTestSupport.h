#pragma once
// Windows with a row of typical controls on each base window, and small
// helpers that watch what reaches a widget.
#include "QtTestApp.h"
#include "controls/SystemBeep.h"
#include "controls/TNumEdit.h"
#include "forms/EnterKeyRule.h"
#include "forms/TF_Consult_Form5.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_Single_Form5.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace est30::testing {

// Counts the beeps of refused keys while alive.
class BeepCounter {
public:
    BeepCounter() { previous_ = controls::setSystemBeep([this] { ++count; }); }
    ~BeepCounter() { controls::setSystemBeep(previous_); }
    int count = 0;

private:
    std::function<void()> previous_;
};

// Counts the Enter presses that reach each watched widget.
class EnterCounter : public QObject {
public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    int at(QObject* w) const { return counts_.count(w) ? counts_.at(w) : 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ++counts_[watched];
        }
        return false;
    }

private:
    std::map<QObject*, int> counts_;
};

// A base window with, in tab order: a numeric box, a text box, a memo, a data
// grid, a grid that owns its Enter key, and a last text box.
template <typename Base>
class CriteriaWindow : public Base {
public:
    CriteriaWindow()
    {
        auto* layout = new QVBoxLayout(this->ClientArea());
        edtCodigo = new controls::TNumEdit(this->ClientArea());
        edtCodigo->setObjectName("edtCodigo");
        edtCodigo->SetDecimals(0);
        edtNome = new QLineEdit(this->ClientArea());
        edtNome->setObjectName("edtNome");
        memo = new QPlainTextEdit(this->ClientArea());
        memo->setObjectName("memo");
        grid = new QTableView(this->ClientArea());
        grid->setObjectName("grid");
        grid->setModel(&model);
        gridSite = new QTableView(this->ClientArea());
        gridSite->setObjectName("gridSite");
        gridSite->setModel(&model);
        forms::markAsGridSite(gridSite);
        edtFim = new QLineEdit(this->ClientArea());
        edtFim->setObjectName("edtFim");
        for (QWidget* w : {static_cast<QWidget*>(edtCodigo), static_cast<QWidget*>(edtNome),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(gridSite), static_cast<QWidget*>(edtFim)})
            layout->addWidget(w);
        memo->setFixedHeight(40);
        grid->setFixedHeight(70);
        gridSite->setFixedHeight(70);
        this->resize(360, 420);
    }

    QStandardItemModel model{2, 3};
    controls::TNumEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    QTableView* gridSite = nullptr;
    QLineEdit* edtFim = nullptr;
};

}  // namespace est30::testing
