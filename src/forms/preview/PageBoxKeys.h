#pragma once
// What a key in the preview's page box does to the viewer: a page move and
// where the two scroll bars go. Plain logic, so the key table is tested
// without a window.
#include <Qt>

namespace est30::forms {

// One scroll bar of the viewer's scrolling area. `bottom` is the last
// position at which the page's end is in view.
struct ScrollBarState {
    int position = 0;
    int bottom = 0;
    int step = 1;
};

enum class PageMove { None, First, Prior, Next, Last, TypedPage };

// Where a bar goes after the page move. Top and Bottom are resolved against
// the page shown after the move, which may have another size.
struct BarMove {
    enum Kind { Keep, To, Top, Bottom };
    Kind kind = Keep;
    int position = 0;  // for To; may lie outside the bar, the bar clamps it

    static BarMove keep() { return {}; }
    static BarMove to(int p) { return {To, p}; }
    static BarMove top() { return {Top, 0}; }
    static BarMove bottom() { return {Bottom, 0}; }
    bool operator==(const BarMove&) const = default;
};

struct PageBoxAction {
    PageMove move = PageMove::None;
    BarMove vertical;
    BarMove horizontal;
    bool operator==(const PageBoxAction&) const = default;
};

// Ctrl alone means Ctrl without Shift or Alt.
PageBoxAction pageBoxKey(int key, Qt::KeyboardModifiers modifiers, ScrollBarState vertical,
                         ScrollBarState horizontal);

}  // namespace est30::forms
