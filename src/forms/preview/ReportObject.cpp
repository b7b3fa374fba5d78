/*
 * Carries a shared report definition through QObject-typed calls and recovers it with of().
 */
#include "forms/preview/ReportObject.h"

#include <stdexcept>

namespace est30::forms {

ReportObject::ReportObject(std::shared_ptr<reporting::ReportDefinition> definition, QObject* parent)
    : QObject(parent)
    , definition_(std::move(definition))
{
    if (!definition_)
        throw std::invalid_argument("ReportObject without a report definition");
}

// qobject_cast yields null for a null pointer and for any other class, so both cases throw.
reporting::ReportDefinition& ReportObject::of(QObject* report)
{
    if (auto* r = qobject_cast<ReportObject*>(report))
        return r->definition();
    throw std::invalid_argument("Visualização: o objeto recebido não é um relatório.");
}

}  // namespace est30::forms
