// ContentProvider: the component beside a debug panel that fills it (the game's cheats): the panel calls
// PopulateContent once while it initialises. Group and TabGroup are scopes for nesting content:
//
//     void PopulateContent(DebugPanel& panel) override {
//         ContentProvider::TabGroup cheats(panel, "CHEATS");
//         ContentProvider::Group money(panel, GroupOptions::Horizontal, "Money");
//         panel.AddButton("Get Money", [] { ... });
//     }   // the group closes, then the main tab is current again
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/debug/GroupElement.h"

#include <string_view>

namespace quorvel::Core::Runtime::Debugging {

class DebugPanel;

class ContentProvider : public engine::Component {
public:
    virtual void PopulateContent(DebugPanel& panel) = 0;

    // BeginGroup (options, and the name when not empty) now, EndGroup when the scope ends.
    class Group {
    public:
        Group(DebugPanel& panel, GroupOptions options, std::string_view name = {});
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

        // The group begun, or null when the panel refused it.
        GroupElement* Element() const { return group_; }

    private:
        DebugPanel& panel_;
        GroupElement* group_;
    };

    // BeginTabGroup now; when the scope ends the main tab's group is current again.
    class TabGroup {
    public:
        TabGroup(DebugPanel& panel, std::string_view name);
        ~TabGroup();
        TabGroup(const TabGroup&) = delete;
        TabGroup& operator=(const TabGroup&) = delete;

        GroupElement* Element() const { return group_; }

    private:
        DebugPanel& panel_;
        GroupElement* group_;
    };
};

} // namespace quorvel::Core::Runtime::Debugging
