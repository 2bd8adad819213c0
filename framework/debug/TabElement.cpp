// TabElement: selection of tabs and their groups.
#include "framework/debug/TabElement.h"

#include "framework/debug/GroupElement.h"
#include "framework/debug/StyleClasses.h"

namespace quorvel::Core::Runtime::Debugging {

// Ties a clickable tab to the group it shows, with the "selected" style class as the only record
// of which tab is active. A click leads to Select, which deselects the active sibling, shows and
// enables its own group and then tells listeners. Initialize brings a tree of tabs to a known
// starting state.
TabElement::TabElement(std::string label, GroupElement* content) : _content(content) {
    // The name is built before the label is moved into the text.
    SetName("Tab" + label);
    SetText(std::move(label));
    AddClass(StyleClasses::tab);
    if (content != nullptr) {
        content->SetTab(this);
    }
    Clicked().Add(this, &TabElement::OnClicked);
}

GroupElement* TabElement::Content() const {
    return _content.Get();
}

bool TabElement::IsSelected() const {
    return HasClass(StyleClasses::selectedTab);
}

void TabElement::OnClicked() {
    // Select called directly on a selected tab raises its event again; this test keeps repeated
    // clicks from doing so.
    if (!IsSelected()) {
        Select();
    }
}

void TabElement::Select() {
    if (engine::uitk::Element* parent = Parent()) {
        for (const auto& sibling : parent->Children()) {
            auto* tab = dynamic_cast<TabElement*>(sibling.get());
            if (tab != nullptr && tab != this && tab->IsSelected()) {
                tab->Deselect();
                // Stopping at the first match relies on at most one sibling being selected, which
                // Initialize and Select maintain.
                break;
            }
        }
    }
    AddClass(StyleClasses::selectedTab);
    if (GroupElement* content = Content()) {
        StyleClasses::SetHidden(*content, false);
        content->SetEnabled(true);
    }
    // Raised last, so listeners see the new tab selected and its group visible.
    _onSelect.Invoke();
}

void TabElement::Deselect() {
    RemoveClass(StyleClasses::selectedTab);
    if (GroupElement* content = Content()) {
        StyleClasses::SetHidden(*content, true);
        content->SetEnabled(false);
    }
}

std::vector<TabElement*> TabElement::GetTabs(const engine::uitk::Element& root) {
    return root.QueryAll<TabElement>();
}

TabElement* TabElement::FirstOrDefault(const engine::uitk::Element& root, std::string_view name) {
    // The caller gives the label alone: "Cheats" finds the element named "TabCheats".
    return root.Q<TabElement>("Tab" + std::string(name));
}

void TabElement::Initialize(const engine::uitk::Element& root) {
    const std::vector<TabElement*> tabs = GetTabs(root);
    // Deselecting every tab first hides all their groups, so only the first tab's group is shown
    // afterwards.
    for (TabElement* tab : tabs) {
        tab->Deselect();
    }
    if (!tabs.empty()) {
        tabs.front()->Select();
    }
}

} // namespace quorvel::Core::Runtime::Debugging
