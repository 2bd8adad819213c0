// ScrollView: an element whose children scroll inside it (the built-in sheet gives it "overflow:
// scroll"): by dragging, by the wheel, or from code. It carries the class "scroll-view".
#pragma once

#include "engine/uitk/Element.h"

#include <string_view>

namespace engine::uitk {

class ScrollView : public Element {
public:
    ScrollView();

    std::string_view TypeName() const override { return "ScrollView"; }

    // Scrolls the least that brings `descendant` fully into view (as of the last layout).
    void ScrollTo(const Element& descendant);
    void ScrollToStart();
    void ScrollToEnd();
};

} // namespace engine::uitk
