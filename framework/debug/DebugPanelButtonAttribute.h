// DebugPanelButtonAttribute: marks a static function as a debug-panel button: which panel shows it
// (debugPanelName; empty: any panel without buttons of its own name), in which tab (tab, without the
// "Tab" prefix) and where (path: nested group names, then the button's text). The mark is a registration
// next to the function, in its type's declaration:
//
//     QV_TYPE(Game::Scripts::Cheats, "Game.Scripts.Cheats")
//         .StaticMethod("AddMoney", &Self::AddMoney)
//         .Attribute(DebugPanelButtonAttribute("CHEATS", "Money/Add 1000"));
//
// A path text is split at "/" with empty pieces dropped. For the forms taking groups and a button name,
// pass the groups as a std::vector<std::string>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class DebugPanelButtonAttribute {
public:
    DebugPanelButtonAttribute() = default;
    explicit DebugPanelButtonAttribute(std::string_view path);
    DebugPanelButtonAttribute(std::string tab, std::string_view path);
    DebugPanelButtonAttribute(std::string panelName, std::string tab, std::string_view path);
    DebugPanelButtonAttribute(std::vector<std::string> groups, std::string buttonName);
    DebugPanelButtonAttribute(std::string tabName, std::vector<std::string> groups, std::string buttonName);
    DebugPanelButtonAttribute(std::string panelName, std::string tabName, std::vector<std::string> groups,
                              std::string buttonName);

    std::string debugPanelName;
    std::string tab;
    std::vector<std::string> path;

    // Whether missing groups may be created (default true).
    bool AllowToCreateGroups() const { return allowToCreateGroups_; }
    DebugPanelButtonAttribute& SetAllowToCreateGroups(bool allow) {
        allowToCreateGroups_ = allow;
        return *this;
    }
    // Whether created groups are horizontal (default false).
    bool PreferHorizontalGroups() const { return preferHorizontalGroups_; }
    DebugPanelButtonAttribute& SetPreferHorizontalGroups(bool prefer) {
        preferHorizontalGroups_ = prefer;
        return *this;
    }

    // "a/b//c/" gives a, b, c.
    static std::vector<std::string> SplitPath(std::string_view path);

private:
    bool allowToCreateGroups_ = true;
    bool preferHorizontalGroups_ = false;
};

} // namespace quorvel::Core::Runtime::Debugging
