#pragma once
// The preview window seen from the print window: something that shows a
// report modally. The preview window installs itself here, so the print
// window needs no report engine of its own.
#include <memory>

class QObject;

namespace est30::forms {

class ReportPreviewer {
public:
    virtual ~ReportPreviewer() = default;

    // Creates the preview window, shows the report in it modally, and
    // releases the window when it closes or fails.
    virtual void Execute(QObject* Report) = 0;

    static std::shared_ptr<ReportPreviewer> current();
    // Returns the previous previewer.
    static std::shared_ptr<ReportPreviewer> install(std::shared_ptr<ReportPreviewer> previewer);
};

}  // namespace est30::forms
