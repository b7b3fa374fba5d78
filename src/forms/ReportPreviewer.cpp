/*
 * Holds the single installed previewer in a function-local static created on first use; install
 * moves the old one out, stores the new one and returns the old.
 */
#include "forms/ReportPreviewer.h"

namespace est30::forms {

namespace {
std::shared_ptr<ReportPreviewer>& slot()
{
    static std::shared_ptr<ReportPreviewer> previewer;
    return previewer;
}
}  // namespace

std::shared_ptr<ReportPreviewer> ReportPreviewer::current()
{
    return slot();
}

std::shared_ptr<ReportPreviewer> ReportPreviewer::install(std::shared_ptr<ReportPreviewer> previewer)
{
    auto previous = std::move(slot());
    slot() = std::move(previewer);
    return previous;
}

}  // namespace est30::forms
