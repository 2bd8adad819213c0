// WorldGraphManager: the level workflow. A scene-manager module listed in the world-graph settings: at
// start-up it loads the level the player left off at (or the graph's entry level); afterwards it loads,
// reloads and completes levels on request. A level is a scene added to the start scenes; a level may bring
// an environment scene that loads first and becomes the active scene.
//
// Two static workflow objects (Level, Environment) tell the game when a load starts and when it has
// finished; three static events tell it about completion and reload. The progress (the level to resume,
// the completed-levels count, the current level number) goes into three value providers that the manager
// asset binds to data-model properties, so that it is saved with the other models. At most one level load
// runs at a time, across all managers. The static state belongs to the running engine.
//
// File form:
//
//     {"$type": "quorvel.SceneManagement.Runtime.WorldGraphManager", "$guid": "…",
//      "_worldGraph": "levels/Levels.asset.json", "_loadFromSave": true,
//      "_references": {
//          "NextLevelGUID": {"_mode": "Property", "_property": "data/Progress.asset.json#NextLevelGUID"},
//          "CompletedLevelsCount": {"_mode": "Property", "_property": "data/Progress.asset.json#Completed"},
//          "CurrentLevelNumber": {"_mode": "Property", "_property": "data/Progress.asset.json#Level"}}}
//
// References left out are plain values (empty text, 0): the flow works, nothing is saved.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/SceneManagerModuleBase.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphResolver.h"
#include "framework/scenes/WorldGraphSelector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraphManager : public SceneManagerModuleBase {
    QV_REFLECT();

public:
    using HandleEventCallback = void(WorldGraphManager* manager, SceneHandle* handle);
    using HandleAndSceneEventCallback = void(WorldGraphManager* manager, SceneHandle* handle,
                                             engine::Scene scene);
    // Declared for listeners that want them; the manager raises neither.
    using EventCallback = void(WorldGraphManager* manager);
    using SceneEventCallback = void(WorldGraphManager* manager, engine::Scene scene);

    using HandleEventList = engine::CallbackList<HandleEventCallback>;
    using HandleAndSceneEventList = engine::CallbackList<HandleAndSceneEventCallback>;

    // The progress values, each a constant or bound to a data-model property.
    struct References {
        QV_REFLECT();

        // The level to start from at the next start: the level that starts loading, or after a completion
        // the following one (empty after the last level of a chain without loop).
        MVVM::Runtime::ValueProvider<std::string> NextLevelGUID{std::string()};
        // Grows by 1 at every completion.
        MVVM::Runtime::ValueProvider<std::int32_t> CompletedLevelsCount{std::int32_t{0}};
        // Set from CompletedLevelsCount each time a level scene has loaded: the number the interface shows.
        MVVM::Runtime::ValueProvider<std::int32_t> CurrentLevelNumber{std::int32_t{0}};
    };

    // One of the two loads of a level (the level scene, the environment scene). Its state is written
    // only by the managers: idle (no handle) -> loading -> loaded -> unloading (still loaded) -> idle.
    class SceneWorkflow {
    public:
        HandleEventList& BeforeLoad() { return _beforeLoad; }
        HandleAndSceneEventList& AfterLoad() { return _afterLoad; }

        // Between the start of a load and its completion.
        bool Loading() const { return _loading; }
        // The loaded scene, or the "none" scene.
        engine::Scene Scene() const { return _scene; }
        // The handle of the scene loading or loaded, or null.
        SceneHandle* Handle() const { return _handle.Get(); }
        // A handle, a scene and no load running.
        bool Loaded() const { return Handle() != nullptr && _scene != engine::Scene() && !_loading; }

    private:
        friend class WorldGraphManager;

        void StartLoad(WorldGraphManager& manager, SceneHandle& handle);
        void FinishLoad(WorldGraphManager& manager, engine::Scene scene);
        void Clear();

        HandleEventList _beforeLoad;
        HandleAndSceneEventList _afterLoad;
        bool _loading = false;
        engine::Scene _scene;
        engine::Ref<SceneHandle> _handle;
    };

    WorldGraphManager();
    ~WorldGraphManager() override;

    // ---- the shared state of all managers ----
    static SceneWorkflow& Level();
    static SceneWorkflow& Environment();
    // The manager whose level or environment loaded last; null from the end of an unload until the next
    // level or environment has loaded.
    static WorldGraphManager* CurrentManager();
    // Whether a level load runs (a refused LoadLevel logs why).
    static bool IsLoading();
    static HandleAndSceneEventList& BeforeLevelCompletion();
    static HandleAndSceneEventList& AfterLevelCompletion();
    static HandleAndSceneEventList& BeforeLevelReload();

    // The operations on CurrentManager; engine::InvalidOperationException (NoManagerMessage) without one.
    static void TryLoadNextLevel();
    static void TryLoadPreviousLevel();
    static void TryReloadLevel();
    static void TryCompleteLevel();

    static constexpr const char* NoManagerMessage =
        "No WorldGraphManager instance is active. Managers should be defined in project settings. Alos "
        "current "
        "manager may be null in between scenes loading/unloading operations";

    // ---- module ----
    // Picks the selector (the custom one, else a default one on the manager's graph: "Graph not assigned!."
    // without graph) and builds its context. Does nothing while the settings' UseGraphs is off.
    void Init() override;
    // Finds a level among the scenes already open (a level started directly during development) and
    // takes it as the current level.
    void BeforeStartScenesLoad(const std::vector<std::string>& loadedScenePaths) override;
    // With "_loadFromSave", loads the level named by NextLevelGUID, or the graph's entry level.
    void AfterAllStartScenesLoaded() override;
    void Destruct() override {}

    // ---- levels ----
    // Starts loading the level; false (with a log line) while another level load runs.
    bool LoadLevel(SceneHandle* handle);
    // The scene after / before the current level along the current graph; false (null) when there is
    // none, when no level is current or when the manager has no graph selector.
    bool TryGetNextLevel(SceneHandle*& handle) const;
    bool TryGetPreviousLevel(SceneHandle*& handle) const;
    // Loads the next / previous level, or logs "Next level not found" / "Previous level not found".
    void LoadNextLevel();
    void LoadPreviousLevel();
    // Loads the current level again (nothing unless a level is loaded).
    void ReloadLevel();
    // Records the completion of the current level (count + 1, NextLevelGUID := the following level);
    // loads nothing.
    void CompleteLevel();
    // The graphs whose scenes the build has to contain: the manager's own, then the custom selector's.
    std::vector<WorldGraph*> GetUsedGraphs() const;

    // ---- configuration and state ----
    WorldGraph* DefaultGraph() const { return _worldGraph.Get(); }
    // The selector in use (set by Init), or null.
    WorldGraphSelector* GraphSelector() const { return graphSelector_; }
    // The resolver and graph of the selector's current context; null without a selector.
    WorldGraphResolver* CurrentResolver() const;
    WorldGraph* CurrentGraph() const;
    bool LoadFromSave() const { return _loadFromSave; }
    // A copy of the progress values.
    References Data() const { return _references; }
    // The level start-up found open or loaded, or null.
    SceneHandle* EntryLevel() const { return _entryLevel.Get(); }

    // Building managers in code (tools and tests).
    void SetWorldGraph(WorldGraph* graph) { _worldGraph = engine::Ref<WorldGraph>(graph); }
    void SetCustomGraphSelector(std::unique_ptr<WorldGraphSelector> selector) {
        _customGraphSelector = std::move(selector);
    }
    void SetLoadFromSave(bool load) { _loadFromSave = load; }
    void SetReferences(References references) { _references = std::move(references); }

    // The asset name.
    std::string ToString() const override { return Name(); }

private:
    engine::Routine LoadRoutine(engine::Ref<SceneHandle> handle);
    void OnEnvironmentLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnLevelLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void Write(const std::string& message) const;

    engine::Ref<WorldGraph> _worldGraph;
    std::unique_ptr<WorldGraphSelector> _customGraphSelector;
    bool _loadFromSave = false;
    References _references;
    engine::Ref<SceneHandle> _entryLevel;
    // The custom selector, or defaultSelector_.
    WorldGraphSelector* graphSelector_ = nullptr;
    std::unique_ptr<DefaultWorldGraphSelector> defaultSelector_;
};

} // namespace quorvel::SceneManagement::Runtime
