// PoolingProjectSettings: its declaration and the start-up step that builds the listed pools.
#include "framework/pooling/PoolingProjectSettings.h"

#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"

#include <cstddef>

// Builds the project's pools once at start-up, before the first scene, so that scene objects can
// already draw from them. The registered step reads the settings and walks their containers in
// order, and each container in turn runs Init on its own pools.
QV_PROJECT_SETTINGS(quorvel::Pooling::Runtime::PoolingProjectSettings,
                    "quorvel.Pooling.Runtime.PoolingProjectSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("Pooling"))
    .Field("_containers", &Self::_containers);

QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene,
                "quorvel.Pooling.PoolingProjectSettings.InitializePools",
                &quorvel::Pooling::Runtime::PoolingProjectSettings::InitializePools);

namespace quorvel::Pooling::Runtime {

void PoolingProjectSettings::InitializePools() {
    const PoolingProjectSettings* settings = Get();
    // Missing settings only cause a warning and start-up goes on, but this step then builds no
    // pools.
    if (settings == nullptr) {
        engine::Log::Warning(NoSettingsMessage);
        return;
    }
    // A copy: a pool's Init must not change which entries start-up walks.
    const List containers = settings->Containers();
    for (std::size_t i = 0; i < containers.size(); ++i) {
        PoolObjectsContainer* container = containers[i].Get();
        // An empty entry ends the walk: if index 1 of 3 is null, container 0 stays initialised and
        // container 2 is not reached.
        if (container == nullptr) {
            throw engine::InvalidOperationException(
                engine::Format("PoolObjectsContainer at index {0} is null! Check your project settings.", i));
        }
        Log("Initialising pool container " + container->Name());
        container->Init();
    }
}

} // namespace quorvel::Pooling::Runtime
