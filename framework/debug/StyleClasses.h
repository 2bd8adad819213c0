// StyleClasses: the class names the debug panel's elements carry and its style sheet gives a look, and
// the two helpers that hide and show an element through the "hidden" class.
#pragma once

#include "engine/uitk/Element.h"

#include <string_view>

namespace quorvel::Core::Runtime::Debugging {

class StyleClasses {
public:
    StyleClasses() = delete;

    static constexpr std::string_view horizontalGroup = "debug-panel-horizontal";
    static constexpr std::string_view verticalGroup = "debug-panel-vertical";
    static constexpr std::string_view button = "debug-panel-button";
    static constexpr std::string_view toggle = "debug-panel-toggle";
    static constexpr std::string_view dropdown = "debug-panel-dropdown";
    static constexpr std::string_view group = "debug-panel-group";
    static constexpr std::string_view expander = "debug-panel-group-expander";
    static constexpr std::string_view tab = "debug-panel-tab";
    static constexpr std::string_view selectedTab = "debug-panel-selected-tab";
    static constexpr std::string_view hidden = "hidden";
    static constexpr std::string_view console = "debug-panel-console";
    static constexpr std::string_view borderless = "borderless";

    // Adds "hidden" when `hide`, removes it otherwise.
    static void SetHidden(engine::uitk::Element& element, bool hide) { element.SetClass(hidden, hide); }
    static void ToggleHidden(engine::uitk::Element& element) { element.ToggleClass(hidden); }
};

} // namespace quorvel::Core::Runtime::Debugging
