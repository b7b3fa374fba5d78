#include "errors/TF_Erro.h"

#include "db/Query.h"
#include "errors/ErroArtwork.h"
#include "errors/ErroTexts.h"
#include "errors/ModalRunner.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "forms/ExceptionHook.h"
#include "forms/Guarded.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace est30::errors {

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont base(QStringLiteral("Liberation Sans"));
    base.setPointSize(8);
    setFont(base);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 209);
    Image1->setPixmap(erroBackground());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(erroIcon());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Lines always wrap: a horizontal bar would have nothing to scroll, yet
    // Qt showed one under every message of two lines or more.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, QColor(0, 0, 128));
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    Memo1->installEventFilter(this);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; }"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    forms::connectGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    forms::connectGuarded(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(Fechar1); });
    forms::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                          [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    forms::connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                          [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
    Memo1->setFocus();
}

void TF_Erro::Translate(QObject* Sender, std::exception_ptr E)
{
    Translate(Sender, forms::exceptionText(E));
}

void TF_Erro::Translate(QObject*, const QString& message)
{
    if (isAccountingFailure(message))
        traduzirErroContabil();
    else
        traduzirErroComum(message);
}

void TF_Erro::traduzirErroContabil()
{
    {
        db::Query grava(QStringLiteral("Data_Base"));
        grava.setText(gravaInconsistenciaBlock());
        grava.ExecSQL();
    }
    QPointer<TF_ProcessarContabilizacaoInconsistencia> janela;
    std::exception_ptr failure;
    try {
        janela = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
        janela->reabrirConsulta();
        if (janela->quantidade() > 0)
            runModal(*janela);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above, the window goes and the server forgets the
    // inconsistencies it recorded for this failure.
    if (janela)
        janela->deleteLater();
    {
        db::Query zera(QStringLiteral("Data_Base"));
        zera.setText(zeraInconsistenciaBlock());
        zera.ExecSQL();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::traduzirErroComum(const QString& message)
{
    sMensagemTecnica = message;
    QString shown;
    try {
        db::Query q(QStringLiteral("Data_Base"));
        q.setText(kMensagemErroSql);
        q.bindText(QStringLiteral("1"), message);
        q.Open();
        shown = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (...) {
        // The server cannot translate (the failure may be the lost connection
        // itself): the user reads the raw text instead.
        shown = message;
    }
    // Nor when it has no words for it (a null, or only blanks): an empty
    // window tells the user nothing.
    if (shown.trimmed().isEmpty())
        shown = message;
    // Qt's word wrap tries every boundary again on a run longer than the
    // line: a 1 MB run held the host for a minute. Such a text breaks
    // anywhere (its blanks too), which lays it out at once. The memo is
    // emptied first: a new mode lays out again what the memo holds.
    Memo1->clear();
    Memo1->setWordWrapMode(hasLongRun(shown) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setPlainText(shown);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Memo1->setFocus();
    runModal(*this);
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    QGuiApplication::clipboard()->setText(technicalReport(Memo1->toPlainText(), sMensagemTecnica));
}

bool TF_Erro::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            forms::guarded([this] { SpeedButton1Click(Fechar1); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace est30::errors
