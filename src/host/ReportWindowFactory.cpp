#include "host/ReportWindowFactory.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace est30::host {

QDialog* criarJanelaProvisoria(QWidget* owner)
{
    auto* w = new QDialog(owner);
    w->setObjectName(QStringLiteral("F_RProducaoBloqueada"));
    w->setWindowTitle(kTituloRelatorio);
    w->resize(640, 400);
    auto* box = new QVBoxLayout(w);
    box->addWidget(new QLabel(kTituloRelatorio, w));
    return w;
}

ReportWindowFactory& reportWindowFactory()
{
    static ReportWindowFactory factory = criarJanelaProvisoria;
    return factory;
}

}  // namespace est30::host
