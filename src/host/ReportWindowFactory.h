#pragma once
// Where the report window comes from: each call makes a new one.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace est30::host {

inline const QString kTituloRelatorio = QStringLiteral("EST30 - Relatório Produção Bloqueada");

using ReportWindowFactory = std::function<QDialog*(QWidget* owner)>;

// The factory in use; replaceable (tests, and until the real window is wired).
ReportWindowFactory& reportWindowFactory();

// The EST30 criteria window over the data module's connection.
QDialog* criarJanelaRelatorio(QWidget* owner);

// A plain window with the report's caption (builds without the report window).
QDialog* criarJanelaProvisoria(QWidget* owner);

}  // namespace est30::host
