/*
 * Builds and runs the modal report preview: a toolbar with exit, print, a paging group around a
 * numeric page box and a zoom list, the report viewer below it and a status line, plus a context
 * menu whose shortcuts act anywhere in the window. Execute attaches the report to the viewer and
 * runs the dialog. The page box is the keyboard centre. Taking the focus runs the report once per
 * showing, leaving it jumps to the typed page, and pageBoxKey turns its keys into page and scroll
 * moves. The viewer's page and status signals feed back into the box's value, the status line and
 * the box's width.
 */
#include "forms/preview/TF_Preview.h"

#include "controls/TNumEdit.h"
#include "forms/Guarded.h"
#include "forms/ToolBarStrip.h"
#include "forms/preview/PageNumber.h"
#include "forms/preview/ReportObject.h"
#include "forms/preview/ZoomChoice.h"
#include "reporting/ReportViewer.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace est30::forms {

namespace {

using reporting::ReportViewer;

// The designed sizes of the page box and of the paging group around it.
constexpr int kPageBoxWidth = 34;
constexpr int kPagingGroupWidth = 155;

// The width a numeric box needs to show `text` whole: the text, the box's
// own margins (two pixels a side) and its frame.
int boxWidthFor(const controls::TNumEdit& box, const QString& text)
{
    QStyleOptionFrame opt;
    opt.initFrom(&box);
    opt.rect = QRect(0, 0, 200, box.height());
    opt.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &box) : 0;
    opt.state |= QStyle::State_Sunken;
    // The style's padding and frame are measured as what a 200-pixel frame loses to its contents
    // rect. Contents 192 wide give chrome 8, so text 30 pixels wide needs 30 + 4 + 8 + 1 = 43.
    const int chrome = 200 - box.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &box).width();
    return box.fontMetrics().horizontalAdvance(text) + 2 * 2 + chrome + 1;
}

// Fixed at 65 by 50, which fills the 55-pixel toolbar less its 2- and 3-pixel top and bottom
// margins.
QToolButton* bigButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, Glyph glyph)
{
    QToolButton* b = makeToolButton(parent, name, caption, hint, glyph);
    b->setFixedSize(65, 50);
    b->setIconSize(QSize(24, 24));
    return b;
}

QToolButton* pageButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus where it is
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setFixedSize(24, 24);
    return b;
}

// A sunken panel of fixed width and the same 50-pixel height as the big buttons; callers lay their
// contents out inside it.
QFrame* loweredGroup(QWidget* parent, const char* name, int width)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedSize(width, 50);
    return f;
}

QLabel* groupTitle(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

QAction* menuItem(QWidget* window, QMenu* menu, const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    menu->addAction(a);
    window->addAction(a);  // the shortcut works while the menu is closed
    return a;
}

QAction* separator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent)
    : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QString::fromUtf8("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    applyWindowFont(this);

    ppViewer1 = new ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    ppViewer1->setFocusPolicy(Qt::NoFocus);  // keys go to the page box

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = font();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette black = L_Status->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(black);
    auto* statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(4, 0, 4, 0);
    statusRow->addWidget(L_Status);

    // The toolbar and menu are built before the layout below adds ToolBar1, which buildToolBar
    // creates.
    buildToolBar();
    buildMenu();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(line);
    column->addWidget(ppViewer1, 1);
    column->addWidget(Panel1);

    // fitPageBox needs both the viewer and NumEdit1, so it must come after buildToolBar. It sizes
    // the box for the viewer's current page count.
    fitPageBox();
    setTabOrder(NumEdit1, AdrockComboBox1);
    NumEdit1->setFocus();  // the first control to take the focus on show
    // Handlers are bound last, once every control they refer to exists.
    bindHandlers();
    resize(800, 600);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::buildToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);

    B_Sair = bigButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), Glyph::Sair);
    B_Imprime = bigButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QString::fromUtf8("Imprimir o relatório"),
                          Glyph::Imprime);
    ToolButton7 = makeToolDivider(ToolBar1, "ToolButton7", 8);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));

    // The paging group starts at its designed width; fitPageBox later widens it by as much as the
    // page box grows.
    Panel2 = loweredGroup(Panel4, "Panel2", kPagingGroupWidth);
    Label2 = groupTitle(Panel2, "Label2", QString::fromUtf8("Paginação"));
    SpeedButton3 = pageButton(Panel2, "SpeedButton3", QString::fromUtf8("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = pageButton(Panel2, "SpeedButton4", QString::fromUtf8("Página anterior"), QStyle::SP_MediaSeekBackward);
    SpeedButton5 = pageButton(Panel2, "SpeedButton5", QString::fromUtf8("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = pageButton(Panel2, "SpeedButton6", QString::fromUtf8("Última página"), QStyle::SP_MediaSkipForward);
    NumEdit1 = new controls::TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QString::fromUtf8("Ir para a página ..."));
    NumEdit1->setFixedSize(kPageBoxWidth, 24);
    QFont boxFont = NumEdit1->font();
    boxFont.setBold(true);
    boxFont.setPixelSize(13);
    NumEdit1->setFont(boxFont);
    NumEdit1->SetAlignment(controls::TNumEdit::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    // The window filters the box's events so that eventFilter can hand menu shortcuts such as
    // Ctrl+Z to the window before the box claims them.
    NumEdit1->installEventFilter(this);
    auto* pages = new QHBoxLayout;
    pages->setSpacing(1);
    // Left to right: first and prior, the page box, then next and last.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pages->addWidget(w);
    auto* paging = new QVBoxLayout(Panel2);
    paging->setContentsMargins(3, 2, 3, 2);
    paging->setSpacing(1);
    paging->addWidget(Label2);
    paging->addLayout(pages);

    Panel3 = loweredGroup(Panel4, "Panel3", 138);
    Label3 = groupTitle(Panel3, "Label3", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setFixedWidth(124);
    // zoomItems supplies the list's texts, and AdrockComboBox1Change hands the chosen text back to
    // zoomChoice.
    AdrockComboBox1->addItems(zoomItems());
    auto* zoom = new QVBoxLayout(Panel3);
    zoom->setContentsMargins(6, 2, 6, 2);
    zoom->setSpacing(1);
    zoom->addWidget(Label3);
    zoom->addWidget(AdrockComboBox1);

    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);
    groups->addWidget(Panel2);
    groups->addWidget(Panel3);

    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(2, 2, 2, 3);
    row->setSpacing(0);
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(ToolButton7);
    row->addWidget(Panel4);
    row->addStretch(1);
}

void TF_Preview::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem(this, PopupMenu1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = separator(PopupMenu1, "N1");
    Irparapgina1 = menuItem(this, PopupMenu1, "Irparapgina1", QString::fromUtf8("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(this, PopupMenu1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = separator(PopupMenu1, "N3");
    // Escape closes the window through Sair1, which clicks B_Sair.
    Sair1 = menuItem(this, PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    // With CustomContextMenu, the window emits the request with a position in its own coordinates.
    // mapToGlobal turns this into the screen position that popup() needs.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

void TF_Preview::bindHandlers()
{
    // Each handler runs through connectGuarded or guarded. The signal's own arguments are dropped,
    // and the handler receives its control as Sender.
    connectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    connectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connectGuarded(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    connectGuarded(NumEdit1, &controls::TNumEdit::OnEnter, this, [this] { NumEdit1Enter(NumEdit1); });
    connectGuarded(NumEdit1, &controls::TNumEdit::OnExit, this, [this] { NumEdit1Exit(NumEdit1); });
    // Direct: the key travels by reference.
    QObject::connect(NumEdit1, &controls::TNumEdit::OnKeyDown, this,
                     [this](int& key, Qt::KeyboardModifiers shift) {
                         guarded([&] { NumEdit1KeyDown(NumEdit1, key, shift); });
                     },
                     Qt::DirectConnection);
    connectGuarded(ppViewer1, &ReportViewer::pageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    connectGuarded(ppViewer1, &ReportViewer::statusChanged, this, [this] { ppViewer1StatusChange(ppViewer1); });
    // activated, not currentIndexChanged: only the user's choice runs the handler.
    connectGuarded(AdrockComboBox1, &QComboBox::activated, this, [this] { AdrockComboBox1Change(AdrockComboBox1); });
    connectGuarded(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    connectGuarded(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    connectGuarded(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    connectGuarded(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
}

void TF_Preview::attach(reporting::ReportDefinition& Report)
{
    ppViewer1->setReport(&Report);
}

// Throws std::invalid_argument before anything is shown when Report is not a ReportObject.
void TF_Preview::Execute(QObject* Report)
{
    Execute(ReportObject::of(Report));
}

// exec() returns only once the window closes. The report is attached first, so the viewer already
// holds it when the page box first takes the focus.
void TF_Preview::Execute(reporting::ReportDefinition& Report)
{
    attach(Report);
    exec();
}

// Each showing clears Executed, so the report is run again the next time the page box takes the
// focus.
void TF_Preview::FormShow(QObject* Sender)
{
    FormBase::FormShow(Sender);
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);  // no activated signal: the zoom stays as it is
}

void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

// Taking the focus runs the report once per showing; the Executed guard makes later focus changes
// do nothing.
void TF_Preview::NumEdit1Enter(QObject*)
{
    if (Executed)
        return;
    try {
        ppViewer1->run();
    } catch (...) {
        // The viewer keeps a run that failed half-way and would page on
        // through it; re-attaching the report leaves it clean for the next try.
        ppViewer1->setReport(ppViewer1->report());
        throw;
    }
    // Set only after success, so a failed run is tried again at the next focus.
    Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    // pageNumberOf throws for a value that is not whole or does not fit an int. It does so before
    // the viewer is touched, leaving the box as typed.
    ppViewer1->gotoPage(pageNumberOf(NumEdit1->Value()));
    // A page outside the report, or the one already shown, leaves the viewer
    // where it is and raises no page change: the box still shows that page,
    // selected, so the next number typed replaces it.
    if (ppViewer1->pagesProduced() > 0)
        NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

ScrollBarState TF_Preview::verticalBar() const
{
    // Qt's bar already leaves the client height out of its range: its
    // maximum is the position that shows the page's bottom.
    const QScrollBar* bar = ppViewer1->verticalScrollBar();
    return {bar->value(), bar->maximum(), bar->singleStep()};
}

ScrollBarState TF_Preview::horizontalBar() const
{
    const QScrollBar* bar = ppViewer1->horizontalScrollBar();
    return {bar->value(), bar->maximum(), bar->singleStep()};
}

// QScrollBar::setValue clamps, so a To beyond either end stops at 0 or at maximum(). Bottom reads
// maximum() at the moment of the call.
void TF_Preview::moveBar(bool vertical, const BarMove& move)
{
    QScrollBar* bar = vertical ? ppViewer1->verticalScrollBar() : ppViewer1->horizontalScrollBar();
    switch (move.kind) {
    case BarMove::Keep:
        return;
    case BarMove::To:
        bar->setValue(move.position);
        return;
    case BarMove::Top:
        bar->setValue(0);
        return;
    case BarMove::Bottom:
        bar->setValue(bar->maximum());
        return;
    }
}

void TF_Preview::NumEdit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // The key is left as it is: the page box moves its caret as well.
    const PageBoxAction action = pageBoxKey(Key, Shift, verticalBar(), horizontalBar());
    // The page move comes before the bar moves, so Top and Bottom apply to the page now shown. For
    // example, Page Down at a page's bottom goes to the next page and then to its top.
    switch (action.move) {
    case PageMove::None:
        break;
    case PageMove::TypedPage:
        // Enter goes to the typed page just as leaving the box does, while the focus stays in the
        // box.
        NumEdit1Exit(NumEdit1);
        break;
    case PageMove::First:
        ppViewer1->firstPage();
        break;
    case PageMove::Prior:
        ppViewer1->priorPage();
        break;
    case PageMove::Next:
        ppViewer1->nextPage();
        break;
    case PageMove::Last:
        ppViewer1->lastPage();
        break;
    }
    moveBar(true, action.vertical);
    moveBar(false, action.horizontal);
}

// Keeps the box on the viewer's page however the page changed: by button, by key or by the viewer
// itself.
void TF_Preview::ppViewer1PageChange(QObject*)
{
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

// Each status change re-fits the page box, since the page count it is sized for may have changed.
void TF_Preview::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->status());
    fitPageBox();
}

void TF_Preview::fitPageBox()
{
    // Three digits were the box's design; a report of 4,000 pages needs
    // "4.000" to be typed and shown whole.
    const int widest = widestPageNumber(ppViewer1->isComplete(), ppViewer1->pagesProduced());
    // Formatted with the box's own number format, so any digit separator counts in the width.
    const QString text = controls::ValueToNumber(widest, 0, NumEdit1->numFormat());
    const int width = std::max(kPageBoxWidth, boxWidthFor(*NumEdit1, text));
    // An unchanged width returns early, sparing a relayout on every status change.
    if (width == NumEdit1->width())
        return;
    NumEdit1->setFixedWidth(width);
    // The paging group grows by whatever the box grows: a box of 60 makes it 155 + 60 - 34 = 181.
    Panel2->setFixedWidth(kPagingGroupWidth + width - kPageBoxWidth);
}

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    // A text that zoomChoice cannot read leaves the zoom unchanged. Either way, the focus returns
    // to the page box so its keys keep working.
    if (const auto zoom = zoomChoice(AdrockComboBox1->currentText())) {
        switch (zoom->kind) {
        case ZoomChoice::PageWidth:
            ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
            break;
        case ZoomChoice::WholePage:
            ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
            break;
        case ZoomChoice::Percentage:
            ppViewer1->setZoomPercentage(zoom->percent);
            break;
        }
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick(QObject*) { ppViewer1->print(); }
// Menu items click their toolbar buttons, so each menu item and its button share one handler.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->click(); }
// Closing ends exec() in Execute, after which PreviewWindow destroys the window.
void TF_Preview::B_SairClick(QObject*) { close(); }
void TF_Preview::Sair1Click(QObject*) { B_Sair->click(); }
// Ctrl+G and Ctrl+Z only move the focus, giving ShortcutFocusReason.
void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // The page box would take Ctrl+Z as its own undo; the window's menu
    // shortcuts come first.
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        // Compares the typed key with each of the window's actions, which include every menu item.
        // Ignoring the override and consuming it stops the box from claiming the key, so the
        // window's shortcut fires; any other key falls through to FormBase.
        const QKeySequence typed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* a : actions()) {
            if (a->shortcut() == typed) {
                event->ignore();
                return true;
            }
        }
    }
    return FormBase::eventFilter(watched, event);
}

}  // namespace est30::forms
