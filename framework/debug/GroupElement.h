// GroupElement: a box of debug-panel content — an element named "Group" (or "Group" + its name) with the
// class "debug-panel-group" whose children go into its "ContentContainer" element (vertical, horizontal
// or both by its options). An expandable group puts a collapsible section named "Expander" between itself
// and the container, titled with the group's name; a named group that is not expandable shows its name
// in a "Label" label before the container. A tab's content is a group (Tab()).
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/uitk/CollapsibleSection.h"
#include "engine/uitk/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorvel::Core::Runtime::Debugging {

class TabElement;

enum class GroupOptions : std::int32_t {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Expandable = 4,
    Borderless = 8
};
constexpr GroupOptions operator|(GroupOptions a, GroupOptions b) {
    return static_cast<GroupOptions>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(GroupOptions set, GroupOptions flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) ==
           static_cast<std::int32_t>(flag);
}

class GroupElement : public engine::uitk::Element {
public:
    // An empty name makes an unnamed group.
    explicit GroupElement(GroupOptions options = GroupOptions::None, std::string_view name = {});

    std::string_view TypeName() const override { return "GroupElement"; }

    GroupOptions Options() const { return options_; }
    // Children added to the group go here.
    engine::uitk::Element* ContentContainer() override { return _contentContainer; }
    // Appends to the content container.
    template <class T>
    requires std::is_base_of_v<engine::uitk::Element, T> T* AddContent(std::unique_ptr<T> element) {
        return static_cast<T*>(_contentContainer->Add(std::move(element)));
    }
    // The collapsible section of an expandable group, or null.
    engine::uitk::CollapsibleSection* Expander() const { return _expander; }

    // The tab whose content this group is, or null (set by the tab).
    TabElement* Tab() const;
    void SetTab(TabElement* tab);

private:
    engine::uitk::Element* _contentContainer = nullptr;
    engine::uitk::CollapsibleSection* _expander = nullptr;
    engine::uitk::ElementHandle<TabElement> tab_;
    GroupOptions options_;
};

} // namespace quorvel::Core::Runtime::Debugging
