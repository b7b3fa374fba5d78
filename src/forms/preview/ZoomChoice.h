#pragma once
// The zoom list of the preview: its items in list order and what each one
// does to the viewer.
#include <QString>
#include <QStringList>

#include <optional>

namespace est30::forms {

struct ZoomChoice {
    enum Kind { PageWidth, WholePage, Percentage };
    Kind kind = PageWidth;
    int percent = 100;  // for Percentage
    bool operator==(const ZoomChoice&) const = default;
};

QStringList zoomItems();

// The effect of an item by its text; nothing for a text not in the list.
std::optional<ZoomChoice> zoomChoice(const QString& item);

}  // namespace est30::forms
