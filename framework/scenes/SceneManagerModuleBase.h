// SceneManagerModuleBase: the data-asset base of scene-manager modules. Its routines run on the scene
// manager's persistent engine object, so they survive scene changes.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Routine.h"
#include "framework/scenes/ISceneManagerModule.h"

namespace quorvel::SceneManagement::Runtime {

class SceneManagerModuleBase : public engine::DataAsset, public ISceneManagerModule {
    QV_REFLECT();

protected:
    SceneManagerModuleBase() = default;

    // Starts the routine on the scene manager's engine object (SceneManager::Engine::Run).
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
};

} // namespace quorvel::SceneManagement::Runtime
