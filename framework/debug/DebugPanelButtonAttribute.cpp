// DebugPanelButtonAttribute: the constructor forms and path splitting.
#include "framework/debug/DebugPanelButtonAttribute.h"

namespace quorvel::Core::Runtime::Debugging {

// Turns the constructor forms into one shape: an optional panel name and tab, and a path whose
// last piece is the button's text. Forms with a path string cut it at slashes through SplitPath.
// Forms with a group list take the names as they are, so a slash inside one stays, and append the
// button name last.
DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string_view path) : path(SplitPath(path)) {}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string tab, std::string_view path)
    : tab(std::move(tab)), path(SplitPath(path)) {}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string panelName, std::string tab,
                                                     std::string_view path)
    : debugPanelName(std::move(panelName)), tab(std::move(tab)), path(SplitPath(path)) {}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::vector<std::string> groups, std::string buttonName)
    : path(std::move(groups)) {
    path.push_back(std::move(buttonName));
}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string tabName, std::vector<std::string> groups,
                                                     std::string buttonName)
    : tab(std::move(tabName)), path(std::move(groups)) {
    path.push_back(std::move(buttonName));
}

DebugPanelButtonAttribute::DebugPanelButtonAttribute(std::string panelName, std::string tabName,
                                                     std::vector<std::string> groups, std::string buttonName)
    : debugPanelName(std::move(panelName)), tab(std::move(tabName)), path(std::move(groups)) {
    path.push_back(std::move(buttonName));
}

// Empty pieces are dropped: "Cheats//Money/" gives "Cheats" and "Money", and an empty string or
// "/" gives no pieces.
std::vector<std::string> DebugPanelButtonAttribute::SplitPath(std::string_view path) {
    std::vector<std::string> pieces;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty()) {
            pieces.emplace_back(piece);
        }
        // The last piece has no slash after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return pieces;
}

} // namespace quorvel::Core::Runtime::Debugging
