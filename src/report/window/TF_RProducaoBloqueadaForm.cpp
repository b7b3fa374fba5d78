// The window's form: controls, their names, places, initial texts, tab
// order and handler bindings.
#include "report/window/TF_RProducaoBloqueada.h"

#include "controls/TNumEdit.h"
#include "forms/Guarded.h"
#include "report/window/DateBox.h"
#include "report/window/DescriptionLabel.h"
#include "report/window/TextBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace est30::report {

namespace {

// Pixel layout: each row is 24 apart from y = 8. Inputs start at 158, just right of captions that
// span 24 to 152.
constexpr int kTop = 8;
constexpr int kRow = 24;
constexpr int kCaptionLeft = 24;
constexpr int kCaptionWidth = 128;
constexpr int kInputLeft = 158;
constexpr int kCodeWidth = 80;
constexpr int kDateWidth = 96;

// Rows count from 1: row 1 is at y = 8, and row 16 is at 8 + 15 × 24 = 368.
int rowY(int row)
{
    return kTop + (row - 1) * kRow;
}

// The widget is created with a parent, so Qt deletes it with the window.
template <typename T>
T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Captions are right-aligned, so each one ends next to its input column.
QLabel* caption(QWidget* parent, const char* name, const QString& text, int row)
{
    auto* l = named<QLabel>(parent, name);
    l->setText(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(kCaptionLeft, rowY(row), kCaptionWidth, 21);
    return l;
}

}  // namespace

// Two tables drive most of the building. Each row's stem yields the edt, btn, txt, ckb and lbl
// names that partner() later looks up. The ranges fill rows 3 to 5 and the text boxes rows 12 and
// 13, between the code rows.
void TF_RProducaoBloqueada::buildControls()
{
    QWidget* area = ClientArea();

    struct CodeRow {
        const char* stem;
        const char* labelName;
        const char* caption;
        const char* placeholder;
        QLabel** label;
        controls::TNumEdit** edit;
        QToolButton** button;
        QLabel** description;
        int row;
    };
    // The last field is the grid row. The placeholder is only the description's initial text, and
    // Pallet's caption keeps the name Label3.
    const CodeRow codeRows[] = {
        {"Empresa", "lblEmpresa", "Empresa", "<Todas>", &lblEmpresa, &edtEmpresa, &btnEmpresa, &txtEmpresa, 1},
        {"LinhaProducao", "lblLinhaProducao", "Linha Produção", "<Todas>", &lblLinhaProducao, &edtLinhaProducao,
         &btnLinhaProducao, &txtLinhaProducao, 2},
        {"Camara", "lblCamara", "Câmara", "<Todas>", &lblCamara, &edtCamara, &btnCamara, &txtCamara, 6},
        {"Endereco", "lblEndereco", "Endereço", "<Todas>", &lblEndereco, &edtEndereco, &btnEndereco, &txtEndereco,
         7},
        {"Pallet", "Label3", "Pallet", "<Todas>", &Label3, &edtPallet, &btnPallet, &txtPallet, 8},
        {"OrdemProducao", "lblOrdemProducao", "Ordem de Produção", "<Todos>", &lblOrdemProducao, &edtOrdemProducao,
         &btnOrdemProducao, &txtOrdemProducao, 9},
        {"OrdemVenda", "lblOrdemVenda", "Ordem de Venda", "<Todos>", &lblOrdemVenda, &edtOrdemVenda,
         &btnOrdemVenda, &txtOrdemVenda, 10},
        {"Destino", "lblDestino", "Mercado Destino", "<Todos>", &lblDestino, &edtDestino, &btnDestino, &txtDestino,
         11},
        {"SetorResponsavel", "lblSetorResponsavel", "Setor Responsável", "<Todos>", &lblSetorResponsavel,
         &edtSetorResponsavel, &btnSetorResponsavel, &txtSetorResponsavel, 14},
        {"MotivoBloqueio", "lblMotivoBloqueio", "Motivo Bloqueio", "<Todos>", &lblMotivoBloqueio,
         &edtMotivoBloqueio, &btnMotivoBloqueio, &txtMotivoBloqueio, 15},
    };
    QFont bold = font();
    bold.setBold(true);
    const QIcon lupa = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    for (const CodeRow& r : codeRows) {
        const QString stem = QString::fromLatin1(r.stem);
        *r.label = caption(area, r.labelName, QString::fromUtf8(r.caption), r.row);
        auto* edit = new controls::TNumEdit(area);
        edit->setObjectName(QStringLiteral("edt") + stem);
        edit->SetAlignment(controls::TNumEdit::taRightJustify);
        edit->SetDecimals(0);
        edit->SetShowSeparator(false);
        // Each box starts empty, which ValidarCampo reads as all.
        edit->clear();
        edit->setGeometry(kInputLeft, rowY(r.row), kCodeWidth, 21);
        *r.edit = edit;
        auto* button = new QToolButton(area);
        button->setObjectName(QStringLiteral("btn") + stem);
        button->setAutoRaise(true);  // flat
        button->setIcon(lupa);
        // Clicking a button does not take focus from the boxes. AbrirPesquisa then moves focus to
        // the button's own box itself.
        button->setFocusPolicy(Qt::NoFocus);
        // For example, with a code box at 158 and width 80, the button sits at 240 and the
        // description at 266.
        button->setGeometry(kInputLeft + kCodeWidth + 2, rowY(r.row), 23, 21);
        *r.button = button;
        auto* description = new DescriptionLabel(area);
        description->setObjectName(QStringLiteral("txt") + stem);
        description->setText(QString::fromLatin1(r.placeholder));
        description->setFont(bold);
        description->setStyleSheet(QStringLiteral("color: navy;"));
        description->setGeometry(kInputLeft + kCodeWidth + 28, rowY(r.row), 322, 21);
        *r.description = description;
    }

    struct RangeRow {
        const char* stem;
        const char* caption;
        QLabel** label;
        QCheckBox** check;
        DateBox** ini;
        DateBox** fim;
        int row;
    };
    const RangeRow rangeRows[] = {
        {"DataBloqueio", "Data Bloqueio/Desbloqueio", &lblDataBloqueio, &ckbDataBloqueio, &edtDataBloqueioIni,
         &edtDataBloqueioFim, 3},
        {"DataProducao", "Data Produção", &lblDataProducao, &ckbDataProducao, &edtDataProducaoIni,
         &edtDataProducaoFim, 4},
        {"DataAbate", "Data Abate", &lblDataAbate, &ckbDataAbate, &edtDataAbateIni, &edtDataAbateFim, 5},
    };
    // Each range caption gets a pointing cursor and the window's event filter, so clicking its
    // text toggles the check box at x = 6.
    for (const RangeRow& r : rangeRows) {
        const QString stem = QString::fromLatin1(r.stem);
        auto* check = new QCheckBox(area);
        check->setObjectName(QStringLiteral("ckb") + stem);
        check->setGeometry(6, rowY(r.row), 18, 21);
        *r.check = check;
        *r.label = caption(area, nullptr, QString::fromUtf8(r.caption), r.row);
        (*r.label)->setObjectName(QStringLiteral("lbl") + stem);
        (*r.label)->setCursor(Qt::PointingHandCursor);
        (*r.label)->installEventFilter(this);
        // Both dates start disabled to match the unchecked box. ckbDataClick enables them and sets
        // their names from the stem plus Ini or Fim.
        for (DateBox** box : {r.ini, r.fim}) {
            *box = new DateBox(area);
            (*box)->setEnabled(false);
        }
        (*r.ini)->setObjectName(QStringLiteral("edt") + stem + QStringLiteral("Ini"));
        (*r.fim)->setObjectName(QStringLiteral("edt") + stem + QStringLiteral("Fim"));
        (*r.ini)->setGeometry(kInputLeft, rowY(r.row), kDateWidth, 21);
        (*r.fim)->setGeometry(kInputLeft + kDateWidth + 8, rowY(r.row), kDateWidth, 21);
    }

    lblRastreabilidade = caption(area, "lblRastreabilidade", QStringLiteral("Rastreabilidade"), 12);
    // TextBox keeps only the first line of pasted text in the two free-text criteria.
    edtRastreabilidade = named<TextBox>(area, "edtRastreabilidade");
    edtRastreabilidade->setGeometry(kInputLeft, rowY(12), 200, 21);
    lblSIF = caption(area, "lblSIF", QStringLiteral("SIF"), 13);
    edtSIF = named<TextBox>(area, "edtSIF");
    edtSIF->setGeometry(kInputLeft, rowY(13), kCodeWidth, 21);

    rgTipoRelatorio = named<QGroupBox>(area, "rgTipoRelatorio");
    // The group sits at y = 370 and the history option at 368 + 44 = 412, below the last code row
    // at 344.
    rgTipoRelatorio->setGeometry(kInputLeft, rowY(16) + 2, 322, 36);
    auto* tipoRow = new QHBoxLayout(rgTipoRelatorio);
    tipoRow->setContentsMargins(8, 2, 8, 2);
    rbBloqueados = named<QRadioButton>(rgTipoRelatorio, "rbBloqueados");
    rbBloqueados->setText(QStringLiteral("Bloqueados"));
    rbDesbloqueados = named<QRadioButton>(rgTipoRelatorio, "rbDesbloqueados");
    rbDesbloqueados->setText(QStringLiteral("Desbloqueados"));
    for (QRadioButton* rb : {rbBloqueados, rbDesbloqueados}) {
        rb->setFocusPolicy(Qt::ClickFocus);  // the Tab key passes over the group
        tipoRow->addWidget(rb);
    }
    // The ids 0 and 1 are the same numbers that tipoRelatorio() returns.
    tipoGroup_ = new QButtonGroup(this);
    tipoGroup_->addButton(rbBloqueados, 0);
    tipoGroup_->addButton(rbDesbloqueados, 1);
    rbDesbloqueados->setChecked(true);  // the form's state; FormShow selects "Bloqueados"

    ckbExibirHistorico = named<QCheckBox>(area, "ckbExibirHistorico");
    ckbExibirHistorico->setText(QStringLiteral("Exibir Histório Bloqueio/Desbloqueio"));
    ckbExibirHistorico->setGeometry(kInputLeft, rowY(16) + 44, 322, 21);

    // The lookup buttons and description labels are not in this list. Among the radio buttons only
    // rbBloqueados is listed.
    const QList<QWidget*> tabOrder = {
        edtEmpresa,         edtLinhaProducao,   ckbDataBloqueio,     edtDataBloqueioIni, edtDataBloqueioFim,
        ckbDataProducao,    edtDataProducaoIni, edtDataProducaoFim,  ckbDataAbate,       edtDataAbateIni,
        edtDataAbateFim,    edtCamara,          edtEndereco,         edtPallet,          edtOrdemProducao,
        edtOrdemVenda,      edtDestino,         edtRastreabilidade,  edtSIF,             edtSetorResponsavel,
        edtMotivoBloqueio,  rbBloqueados,       ckbExibirHistorico,
    };
    // Links each neighbouring pair: 23 widgets give 22 calls.
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TF_RProducaoBloqueada::bindHandlers()
{
    using forms::connectGuarded;
    // Every TNumEdit among the window's children gets the same exit and key handlers. Each handler
    // then works out its partners from the box's own name.
    for (controls::TNumEdit* edit : findChildren<controls::TNumEdit*>()) {
        connectGuarded(edit, &controls::TNumEdit::OnExit, this, [this, edit] { edtExit(edit); });
        // Direct: the key is passed by reference.
        connect(edit, &controls::TNumEdit::OnKeyDown, this,
                [this, edit](int& key, Qt::KeyboardModifiers shift) { edtKeyDown(edit, key, shift); },
                Qt::DirectConnection);
    }
    for (QToolButton* button : {btnEmpresa, btnLinhaProducao, btnCamara, btnEndereco, btnPallet, btnOrdemProducao,
                                btnOrdemVenda, btnDestino, btnSetorResponsavel, btnMotivoBloqueio})
        connectGuarded(button, &QToolButton::clicked, this, [this, button] { btnClick(button); });
    // toggled also fires for setChecked in code, so a caption click reaches ckbDataClick through
    // this connection.
    for (QCheckBox* check : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate})
        connectGuarded(check, &QCheckBox::toggled, this, [this, check] { ckbDataClick(check); });
    // idToggled fires for the button losing the check and for the one gaining it. Handling only
    // the checked one relabels the captions once per change.
    connectGuarded(tipoGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgTipoRelatorioPropertiesChange(rgTipoRelatorio);
    });
    // Both buttons run the same handler, which tells them apart by Sender.
    EventoImprimeFilho = [this](QObject* s) { B_VisualizaClick(s); };
}

}  // namespace est30::report
