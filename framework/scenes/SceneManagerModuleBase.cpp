// SceneManagerModuleBase: its declaration and the routine start on the engine object.
#include "framework/scenes/SceneManagerModuleBase.h"

#include "framework/scenes/SceneManager.h"

#include <utility>

// Registers the abstract asset base of modules and passes their routines to the scene manager's
// engine component, so a module can start one only while that object exists; otherwise the call
// throws.
QV_TYPE(quorvel::SceneManagement::Runtime::SceneManagerModuleBase,
        "quorvel.SceneManagement.Runtime.SceneManagerModuleBase")
    .Base<engine::DataAsset>()
    .Interface<quorvel::SceneManagement::Runtime::ISceneManagerModule>()
    .Module("quorvel.SceneManagement.Runtime")
    .Abstract();

namespace quorvel::SceneManagement::Runtime {

engine::RoutineHandle SceneManagerModuleBase::StartRoutine(engine::Routine routine) {
    return SceneManager::Engine::Run(std::move(routine));
}

} // namespace quorvel::SceneManagement::Runtime
