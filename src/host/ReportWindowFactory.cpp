/*
 * Builds the report window: the full criteria window when built with EST30_HAVE_REPORT_WINDOW,
 * otherwise a plain dialog showing the report's title. Callers go through reportWindowFactory,
 * which starts as criarJanelaRelatorio and can be replaced.
 */
#include "host/ReportWindowFactory.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#ifdef EST30_HAVE_REPORT_WINDOW
#include "data/DataModuleLibrary.h"
#include "host/SharedWindows.h"
#include "report/window/TF_RProducaoBloqueada.h"
#endif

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

// With the report window built in, this dereferences DataModule_Library, so start-up must have
// created it first.
QDialog* criarJanelaRelatorio(QWidget* owner)
{
#ifdef EST30_HAVE_REPORT_WINDOW
    // The window's queries run on "Data_Base"; its look-ups use the shared dialog.
    auto* w = new report::TF_RProducaoBloqueada(&data::DataModule_Library->Database1, F_PesquisaGlobal5, owner);
    w->setObjectName(QStringLiteral("F_RProducaoBloqueada"));
    return w;
#else
    return criarJanelaProvisoria(owner);
#endif
}

ReportWindowFactory& reportWindowFactory()
{
    // Function-local static made on first call; assigning through the returned reference changes
    // what every later call builds.
    static ReportWindowFactory factory = criarJanelaRelatorio;
    return factory;
}

}  // namespace est30::host
