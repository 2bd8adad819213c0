// ContentProvider: the scope helpers.
#include "framework/debug/ContentProvider.h"

#include "framework/debug/DebugPanel.h"

namespace quorvel::Core::Runtime::Debugging {

// Ties a panel's begin and end calls to C++ scopes: each constructor opens a group or tab and
// keeps the returned pointer, and each destructor makes the corresponding end call, so nested
// scopes close in reverse order.
ContentProvider::Group::Group(DebugPanel& panel, GroupOptions options, std::string_view name)
    : panel_(panel), group_(panel.BeginGroup(options, name)) {}

ContentProvider::Group::~Group() {
    panel_.EndGroup();
}

ContentProvider::TabGroup::TabGroup(DebugPanel& panel, std::string_view name)
    : panel_(panel), group_(panel.BeginTabGroup(name)) {}

ContentProvider::TabGroup::~TabGroup() {
    panel_.EndTabGroup();
}

} // namespace quorvel::Core::Runtime::Debugging

QV_TYPE(quorvel::Core::Runtime::Debugging::ContentProvider, "quorvel.Core.Runtime.Debugging.ContentProvider")
    .Base<engine::Component>()
    .Abstract();
