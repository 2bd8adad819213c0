// WorldGraphProjectSettings: its declaration and the managers seen as modules.
#include "framework/scenes/WorldGraphProjectSettings.h"

#include "framework/scenes/WorldGraphManager.h"

// Registers the settings asset and its four stored fields under the names used in the content
// form, and offers the manager list through the module interface.
QV_PROJECT_SETTINGS(quorvel::SceneManagement::Runtime::WorldGraphProjectSettings,
                    "quorvel.SceneManagement.Runtime.WorldGraphProjectSettings",
                    quorvel::Core::Runtime::ProjectSettingsAttribute("WorldGraph"))
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_executeInitSequence", &Self::_executeInitSequence)
    .Field("_initGraph", &Self::_initGraph)
    .Field("_useGraphManagers", &Self::_useGraphManagers)
    .Field("_managers", &Self::_managers);

namespace quorvel::SceneManagement::Runtime {

// Builds a new vector on each call, so a later SetManagers doesn't alter a list already handed
// out. The pointers in it carry no ownership.
std::vector<ISceneManagerModule*> WorldGraphProjectSettings::GetSceneManagerModules() const {
    std::vector<ISceneManagerModule*> modules;
    modules.reserve(_managers.size());
    for (const auto& manager : _managers) {
        // Converting to the interface pointer needs the complete WorldGraphManager type, which the
        // header only forward declares.
        modules.push_back(manager.Get());
    }
    return modules;
}

} // namespace quorvel::SceneManagement::Runtime
