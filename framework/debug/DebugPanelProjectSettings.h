// DebugPanelProjectSettings: the debug panel's settings asset ("DebugPanel", hidden in the editor): the
// list of methods marked as debug-panel buttons, written before a build by `wheelrace
// --write-debug-bindings` (WriteDebugBindings) and only read at run time (DebugPanelStaticBinder).
#pragma once

#include "framework/core/ProjectSettingsAsset.h"
#include "framework/debug/SerializableMethodInfo.h"

#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class DebugPanelProjectSettings : public ProjectSettingsAsset<DebugPanelProjectSettings> {
    QV_REFLECT();

public:
    const std::vector<SerializableMethodInfo>& StaticBindedMethods() const { return _staticBindedMethods; }
    void SetStaticBindedMethods(std::vector<SerializableMethodInfo> methods) {
        _staticBindedMethods = std::move(methods);
    }

private:
    std::vector<SerializableMethodInfo> _staticBindedMethods;
};

} // namespace quorvel::Core::Runtime::Debugging
