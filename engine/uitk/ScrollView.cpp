// ScrollView: scrolling to children.
#include "engine/uitk/ScrollView.h"

#include <limits>

namespace engine::uitk {

// Turns scroll requests from code into a new offset for SetScrollOffset, worked out from the
// current offset and the rectangles of the last layout.
ScrollView::ScrollView() {
    AddClass("scroll-view");
}

void ScrollView::ScrollTo(const Element& descendant) {
    if (!IsAncestorOf(descendant)) {
        return;
    }
    const Rect view = ContentRect();
    const Rect& target = descendant.LayoutRect();
    Vector2 offset = ScrollOffset();
    if (target.Y() < view.Y()) {
        offset.y -= view.Y() - target.Y();
    } else if (target.YMax() > view.YMax()) {
        // The smaller shift stops a target taller than the view at its top edge: view 0 to 100,
        // target 50 to 200 gives min(100, 50) = 50, not 100.
        offset.y += std::min(target.YMax() - view.YMax(), target.Y() - view.Y());
    }
    if (target.X() < view.X()) {
        offset.x -= view.X() - target.X();
    } else if (target.XMax() > view.XMax()) {
        offset.x += std::min(target.XMax() - view.XMax(), target.X() - view.X());
    }
    SetScrollOffset(offset);
}

void ScrollView::ScrollToStart() {
    SetScrollOffset(Vector2::Zero());
}

void ScrollView::ScrollToEnd() {
    // The layout clamps the offset to the content.
    SetScrollOffset({ScrollOffset().x, std::numeric_limits<float>::max()});
}

} // namespace engine::uitk
