#pragma once
// A report definition as the object a report window hands to Preview and
// Execute: the print window deals in QObjects and knows no report engine.
#include "reporting/ReportDefinition.h"

#include <QObject>

#include <memory>

namespace est30::forms {

class ReportObject : public QObject {
    Q_OBJECT

public:
    // Keeps the definition alive for as long as this object lives.
    explicit ReportObject(std::shared_ptr<reporting::ReportDefinition> definition, QObject* parent = nullptr);

    reporting::ReportDefinition& definition() const { return *definition_; }

    // The definition behind a report object; throws std::invalid_argument
    // for anything that is not one.
    static reporting::ReportDefinition& of(QObject* report);

private:
    std::shared_ptr<reporting::ReportDefinition> definition_;
};

}  // namespace est30::forms
