// WorldGraphProjectSettings: the settings asset of the scene flow ("WorldGraph"). It says whether the scene
// manager starts its init sequence by itself after the first scene, names the graph of start scenes and
// lists the level workflow managers (registered as the scene manager's modules).
//
// Content form (preloaded, see content/preload.json):
//
//     {"$type": "quorvel.SceneManagement.Runtime.WorldGraphProjectSettings", "$guid": "…",
//      "_executeInitSequence": true, "_initGraph": "levels/InitGraph.asset.json",
//      "_useGraphManagers": true, "_managers": ["levels/LevelManager.asset.json"]}
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/ProjectSettingsAsset.h"
#include "framework/scenes/ISceneManagerModule.h"
#include "framework/scenes/WorldGraph.h"

#include <utility>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraphManager;

class WorldGraphProjectSettings final
    : public Core::Runtime::ProjectSettingsAsset<WorldGraphProjectSettings> {
    QV_REFLECT();

public:
    using ManagerList = std::vector<engine::Ref<WorldGraphManager>>;

    // Whether SceneManager::Init runs the init sequence by itself (the game turns this off before the
    // first scene and starts the sequence from a scene component).
    bool ExecuteInitSequence() const { return _executeInitSequence; }
    void SetExecuteInitSequence(bool execute) { _executeInitSequence = execute; }
    // The graph of start scenes, or null.
    WorldGraph* InitGraph() const { return _initGraph.Get(); }
    // Whether the level workflow managers load levels from their graphs.
    bool UseGraphs() const { return _useGraphManagers; }
    const ManagerList& Managers() const { return _managers; }
    // The managers as scene-manager modules, in the same order (null for an empty entry).
    std::vector<ISceneManagerModule*> GetSceneManagerModules() const;

    // Building settings in code (tools and tests).
    void SetInitGraph(WorldGraph* graph) { _initGraph = engine::Ref<WorldGraph>(graph); }
    void SetUseGraphs(bool use) { _useGraphManagers = use; }
    void SetManagers(ManagerList managers) { _managers = std::move(managers); }

private:
    bool _executeInitSequence = false;
    engine::Ref<WorldGraph> _initGraph;
    bool _useGraphManagers = false;
    ManagerList _managers;
};

} // namespace quorvel::SceneManagement::Runtime
