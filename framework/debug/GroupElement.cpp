// GroupElement: the group's parts, made by its options.
#include "framework/debug/GroupElement.h"

#include "engine/uitk/Label.h"
#include "framework/debug/StyleClasses.h"
#include "framework/debug/TabElement.h"

namespace quorvel::Core::Runtime::Debugging {

using engine::uitk::CollapsibleSection;
using engine::uitk::Element;
using engine::uitk::Label;

// Builds a group's element tree once, from its option flags, and keeps plain pointers to parts
// that the tree itself owns. Each part is handed over by moving its unique_ptr, and the returned
// pointer is stored for later use by AddContent and Expander. The parts are attached with the
// Hierarchy calls because ContentContainer is still null at that point.
GroupElement::GroupElement(GroupOptions options, std::string_view name)
    : Element("Group" + std::string(name)), options_(options) {
    AddClass(StyleClasses::group);
    auto container = std::make_unique<Element>("ContentContainer");
    // The two direction flags are tested separately: Horizontal | Vertical is 3 and adds both
    // classes, while None adds neither.
    if (HasFlag(options, GroupOptions::Vertical)) {
        container->AddClass(StyleClasses::verticalGroup);
    }
    if (HasFlag(options, GroupOptions::Horizontal)) {
        container->AddClass(StyleClasses::horizontalGroup);
    }
    if (HasFlag(options, GroupOptions::Borderless)) {
        AddClass(StyleClasses::borderless);
    }
    if (HasFlag(options, GroupOptions::Expandable)) {
        auto expander = std::make_unique<CollapsibleSection>(std::string(name), true);
        expander->SetName("Expander");
        expander->AddClass(StyleClasses::expander);
        _expander = static_cast<CollapsibleSection*>(HierarchyAdd(std::move(expander)));
        // The container sits inside the section, so content added to the group later lands under
        // the expander.
        _contentContainer = _expander->Add(std::move(container));
    } else {
        _contentContainer = HierarchyAdd(std::move(container));
        if (!name.empty()) {
            // Index 0 puts the label ahead of the container attached just above.
            HierarchyInsert(0, std::make_unique<Label>(std::string(name), "Label"));
        }
    }
}

TabElement* GroupElement::Tab() const {
    return tab_.Get();
}

// Called by TabElement's constructor for its content, so the tab and its group can each find the
// other.
void GroupElement::SetTab(TabElement* tab) {
    tab_ = tab;
}

} // namespace quorvel::Core::Runtime::Debugging

QV_ENUM(quorvel::Core::Runtime::Debugging::GroupOptions, "quorvel.Core.Runtime.Debugging.GroupOptions")
    .Flags()
    .Value("None", Self::None)
    .Value("Horizontal", Self::Horizontal)
    .Value("Vertical", Self::Vertical)
    .Value("Expandable", Self::Expandable)
    .Value("Borderless", Self::Borderless);
