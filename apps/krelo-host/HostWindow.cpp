/*
 * Builds the host's main window: an Estoque menu and a toolbar that share the two report actions,
 * a language combo, and a label naming the database. Every user action except Sair is passed on to
 * the Calls given at construction, so the window holds no session state of its own.
 */
#include "HostWindow.h"

#include "forms/Guarded.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

HostWindow::HostWindow(const QString& databaseText, int language, Calls calls)
    : calls_(std::move(calls))
{
    setObjectName(QStringLiteral("krelo_host"));
    setWindowTitle(QStringLiteral("Krelo - Sistemas Corporativos"));
    resize(720, 420);

    actModal = new QAction(QStringLiteral("Relatório Produção Bloqueada"), this);
    actModeless = new QAction(QStringLiteral("Relatório Produção Bloqueada (não modal)"), this);
    QMenu* estoque = menuBar()->addMenu(QStringLiteral("&Estoque"));
    estoque->addAction(actModal);
    estoque->addAction(actModeless);
    estoque->addSeparator();
    QAction* sair = estoque->addAction(QStringLiteral("Sair"));

    QToolBar* bar = addToolBar(QStringLiteral("Relatórios"));
    bar->addAction(actModal);
    bar->addAction(actModeless);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Idioma: "), bar));
    cbLanguage = new QComboBox(bar);
    cbLanguage->addItems({QStringLiteral("Português"), QStringLiteral("Español"), QStringLiteral("English")});
    // Language 1 selects index 0; the slot connected below adds the 1 back.
    cbLanguage->setCurrentIndex(language - 1);
    bar->addWidget(cbLanguage);

    // The path is HTML-escaped because the label renders rich text; a name holding '<' would
    // otherwise be read as markup.
    auto* central = new QLabel(
        QStringLiteral("<h2>Krelo</h2><p>Base de dados: %1</p><p>Abra o relatório pelo menu Estoque ou pela barra.</p>")
            .arg(databaseText.toHtmlEscaped()),
        this);
    central->setAlignment(Qt::AlignCenter);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Módulo EST30 carregado"));

    // Each action sits in both the menu and the toolbar, so one connection serves both places;
    // true opens the report modally and false does not.
    est30::forms::connectGuarded(actModal, &QAction::triggered, this, [this] { calls_.openReport(true); });
    est30::forms::connectGuarded(actModeless, &QAction::triggered, this, [this] { calls_.openReport(false); });
    // The index was set before this connection exists, so building the window does not send a
    // language change.
    est30::forms::connectGuarded(cbLanguage, &QComboBox::currentIndexChanged, this,
                                 [this](int index) { calls_.changeLanguage(index + 1); });
    // Sair closes the window through a plain connection and does not go through Calls.
    connect(sair, &QAction::triggered, this, &QWidget::close);
}
