// The settings assets' common base: its type declaration and the silent logging hook.
#include "framework/core/ProjectSettingsAsset.h"

#include "engine/app/Log.h"

QV_TYPE(quorvel::Core::Runtime::ProjectSettingsAsset<void>, "quorvel.Core.Runtime.ProjectSettingsAsset")
    .Base<engine::DataAsset>()
    .Abstract();

namespace quorvel::Core::Runtime {

void ProjectSettingsAsset<void>::Log(std::string_view message) {
    if constexpr (LOG) {
        engine::Log::Info(message);
    } else {
        (void)message;
    }
}

} // namespace quorvel::Core::Runtime
