/*
 * Each Execute opens a fresh modal preview, which the unique_ptr destroys when Execute returns or
 * throws.
 */
#include "forms/preview/PreviewWindow.h"

#include "forms/preview/TF_Preview.h"

#include <memory>

namespace est30::forms {

void PreviewWindow::Execute(QObject* Report)
{
    const auto window = std::make_unique<TF_Preview>();
    window->Execute(Report);
}

std::shared_ptr<ReportPreviewer> installPreviewWindow()
{
    return ReportPreviewer::install(std::make_shared<PreviewWindow>());
}

}  // namespace est30::forms
