#pragma once
// Makes the print window's Preview open the preview window.
#include "forms/ReportPreviewer.h"

namespace est30::forms {

// Creates a TF_Preview owned by the application, runs Execute(Report) and
// releases the window afterwards in every case.
class PreviewWindow : public ReportPreviewer {
public:
    void Execute(QObject* Report) override;
};

// Installs PreviewWindow as the print window's previewer; returns the previous one.
std::shared_ptr<ReportPreviewer> installPreviewWindow();

}  // namespace est30::forms
