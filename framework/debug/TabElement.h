// TabElement: one tab of the debug panel's row — a button named "Tab" + its label with the class
// "debug-panel-tab" that shows its group. Selecting it deselects the selected tab among its siblings,
// marks it with "debug-panel-selected-tab", shows and enables its group and raises onSelect; deselecting
// hides and disables the group. Clicking a tab that is not selected selects it.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/uitk/Button.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class GroupElement;

class TabElement : public engine::uitk::Button {
public:
    using SelectList = engine::CallbackList<void()>;

    TabElement(std::string label, GroupElement* content);

    std::string_view TypeName() const override { return "TabElement"; }

    GroupElement* Content() const;
    bool IsSelected() const;
    void Select();
    void Deselect();
    SelectList& onSelect() { return _onSelect; }

    // Every tab below `root`, in tree order.
    static std::vector<TabElement*> GetTabs(const engine::uitk::Element& root);
    // The tab named "Tab" + name below `root`, or null.
    static TabElement* FirstOrDefault(const engine::uitk::Element& root, std::string_view name);
    // Deselects every tab below `root`, then selects the first one.
    static void Initialize(const engine::uitk::Element& root);

private:
    void OnClicked();

    engine::uitk::ElementHandle<GroupElement> _content;
    SelectList _onSelect;
};

} // namespace quorvel::Core::Runtime::Debugging
