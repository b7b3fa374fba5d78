/*
 * Builds page presets, owns the report's groups and lists its bands in print order. addGroup keeps
 * each group on the heap, so a returned reference stays valid as more groups are added. findItem
 * and item search the bands in the order bands() gives.
 */
#include "ReportDefinition.h"

#include <stdexcept>

namespace est30::reporting {

PageSetup PageSetup::a4Landscape() {
    PageSetup p;
    p.widthMm = 297.1;
    p.heightMm = 210.1;
    return p;
}

PageSetup PageSetup::a4Portrait() {
    PageSetup p;
    p.widthMm = 210.1;
    p.heightMm = 297.1;
    return p;
}

ReportDefinition::ReportDefinition() = default;

Group& ReportDefinition::addGroup(const QString& breakField) {
    groups_.push_back(std::make_unique<Group>());
    groups_.back()->breakField = breakField;
    return *groups_.back();
}

// With groups A (outer) and B, the order is title, page header, A header, B header, detail, B
// footer, A footer, summary, page footer.
std::vector<Band*> ReportDefinition::bands() {
    std::vector<Band*> out{&title, &pageHeader};
    for (auto& g : groups_)
        out.push_back(&g->header);
    out.push_back(&detail);
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        out.push_back(&(*it)->footer);
    out.push_back(&summary);
    out.push_back(&pageFooter);
    return out;
}

// The first match in band order wins, so a repeated name in a later band is never reached.
ReportItem* ReportDefinition::findItem(const QString& itemName) {
    for (Band* b : bands())
        if (ReportItem* it = b->find(itemName))
            return it;
    return nullptr;
}

ReportItem& ReportDefinition::item(const QString& itemName) {
    if (ReportItem* it = findItem(itemName))
        return *it;
    throw std::out_of_range("report item not found: " + itemName.toStdString());
}

db::Value ReportDefinition::value(const QString& field) const {
    // With no pipeline this returns a default db::Value.
    return pipeline ? pipeline->value(field) : db::Value();
}

}  // namespace est30::reporting
