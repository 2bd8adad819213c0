// WorldGraphManager: the shared workflow state, the module calls, the level load routine with its
// load callbacks, and next, previous, reload and complete.
#include "framework/scenes/WorldGraphManager.h"

#include "engine/core/Errors.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Host.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/WorldGraphProjectSettings.h"

#include <optional>
#include <utility>

// Runs the level flow on state shared by all managers: it unloads the old level and environment,
// loads the new ones and records progress in the References values. Next, previous and reload
// requests end in LoadLevel, which admits one load at a time and hands it to LoadRoutine; the
// callbacks OnEnvironmentLoaded and OnLevelLoaded then finish the workflows and make this manager
// the current one. Init has to pick a selector first, because without one no neighbour or saved
// level can be resolved. CompleteLevel only writes progress, so the following level needs its own
// load request.
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraphManager::References,
        "quorvel.SceneManagement.Runtime.WorldGraphManager+References")
    .Module("quorvel.SceneManagement.Runtime")
    .Field("NextLevelGUID", &Self::NextLevelGUID)
    .Field("CompletedLevelsCount", &Self::CompletedLevelsCount)
    .Field("CurrentLevelNumber", &Self::CurrentLevelNumber);
QV_TYPE(quorvel::SceneManagement::Runtime::WorldGraphManager,
        "quorvel.SceneManagement.Runtime.WorldGraphManager")
    .Base<quorvel::SceneManagement::Runtime::SceneManagerModuleBase>()
    .Module("quorvel.SceneManagement.Runtime")
    .Field("_worldGraph", &Self::_worldGraph)
    .Field("_customGraphSelector", &Self::_customGraphSelector)
    .Field("_loadFromSave", &Self::_loadFromSave)
    .Field("_references", &Self::_references)
    .Method("LoadLevel", &Self::LoadLevel)
    .Method("LoadNextLevel", &Self::LoadNextLevel)
    .Method("LoadPreviousLevel", &Self::LoadPreviousLevel)
    .Method("ReloadLevel", &Self::ReloadLevel)
    .Method("CompleteLevel", &Self::CompleteLevel)
    .StaticMethod("TryLoadNextLevel", &Self::TryLoadNextLevel)
    .StaticMethod("TryLoadPreviousLevel", &Self::TryLoadPreviousLevel)
    .StaticMethod("TryReloadLevel", &Self::TryReloadLevel)
    .StaticMethod("TryCompleteLevel", &Self::TryCompleteLevel);

namespace quorvel::SceneManagement::Runtime {
namespace {

// What all managers share, for one running engine.
struct WorldGraphManagerState {
    WorldGraphManager::SceneWorkflow level;
    WorldGraphManager::SceneWorkflow environment;
    engine::Ref<WorldGraphManager> currentManager;
    // Engaged while a level load runs (from just before its routine starts).
    std::optional<engine::RoutineHandle> loadingOperation;
    WorldGraphManager::HandleAndSceneEventList beforeLevelCompletion;
    WorldGraphManager::HandleAndSceneEventList afterLevelCompletion;
    WorldGraphManager::HandleAndSceneEventList beforeLevelReload;
};

// The state hangs on the running host and not on global variables, so the static calls need a
// current host.
WorldGraphManagerState& State() {
    return engine::Host::Current().Service<WorldGraphManagerState>();
}

// Missing settings count as graphs switched off.
bool UseGraphs() {
    const WorldGraphProjectSettings* settings = SceneManager::Settings();
    return settings != nullptr && settings->UseGraphs();
}

WorldGraphManager& CurrentOrThrow() {
    WorldGraphManager* manager = WorldGraphManager::CurrentManager();
    if (manager == nullptr) {
        throw engine::InvalidOperationException(WorldGraphManager::NoManagerMessage);
    }
    return *manager;
}

} // namespace

// ---- workflow ----

void WorldGraphManager::SceneWorkflow::StartLoad(WorldGraphManager& manager, SceneHandle& handle) {
    // All three fields are written before the event, so a listener already sees Loading() true,
    // the new handle and no scene.
    _handle = engine::Ref<SceneHandle>(&handle);
    _loading = true;
    _scene = engine::Scene();
    _beforeLoad.Invoke(&manager, &handle);
}

void WorldGraphManager::SceneWorkflow::FinishLoad(WorldGraphManager& manager, engine::Scene scene) {
    // Flag and scene change before the event, so Loaded() can already be true for the listeners.
    _loading = false;
    _scene = scene;
    _afterLoad.Invoke(&manager, Handle(), scene);
}

// Resets only handle and scene: the event lists stay, so listeners remain subscribed from one
// level to the next. No event is raised.
void WorldGraphManager::SceneWorkflow::Clear() {
    _handle.Reset();
    _scene = engine::Scene();
}

// ---- shared state ----

WorldGraphManager::WorldGraphManager() = default;

WorldGraphManager::~WorldGraphManager() = default;

WorldGraphManager::SceneWorkflow& WorldGraphManager::Level() {
    return State().level;
}

WorldGraphManager::SceneWorkflow& WorldGraphManager::Environment() {
    return State().environment;
}

WorldGraphManager* WorldGraphManager::CurrentManager() {
    return State().currentManager.Get();
}

bool WorldGraphManager::IsLoading() {
    return State().loadingOperation.has_value();
}

WorldGraphManager::HandleAndSceneEventList& WorldGraphManager::BeforeLevelCompletion() {
    return State().beforeLevelCompletion;
}

WorldGraphManager::HandleAndSceneEventList& WorldGraphManager::AfterLevelCompletion() {
    return State().afterLevelCompletion;
}

WorldGraphManager::HandleAndSceneEventList& WorldGraphManager::BeforeLevelReload() {
    return State().beforeLevelReload;
}

void WorldGraphManager::TryLoadNextLevel() {
    CurrentOrThrow().LoadNextLevel();
}

void WorldGraphManager::TryLoadPreviousLevel() {
    CurrentOrThrow().LoadPreviousLevel();
}

void WorldGraphManager::TryReloadLevel() {
    CurrentOrThrow().ReloadLevel();
}

void WorldGraphManager::TryCompleteLevel() {
    CurrentOrThrow().CompleteLevel();
}

// ---- module ----

void WorldGraphManager::Init() {
    if (!UseGraphs()) {
        return;
    }
    if (_customGraphSelector) {
        // graphSelector_ only borrows; the object belongs to _customGraphSelector or
        // defaultSelector_. A custom selector wins, and _worldGraph may then be empty.
        graphSelector_ = _customGraphSelector.get();
    } else {
        if (!_worldGraph) {
            throw engine::Exception("Graph not assigned!.");
        }
        defaultSelector_ = std::make_unique<DefaultWorldGraphSelector>();
        graphSelector_ = defaultSelector_.get();
    }
    // Comes after graphSelector_ is set, so CurrentResolver and CurrentGraph already reach this
    // selector while it initialises.
    graphSelector_->Init(*this);
}

void WorldGraphManager::BeforeStartScenesLoad(const std::vector<std::string>& loadedScenePaths) {
    const WorldGraphResolver* resolver = UseGraphs() ? CurrentResolver() : nullptr;
    if (resolver == nullptr) {
        return;
    }
    for (const std::string& path : loadedScenePaths) {
        SceneHandle* handle = nullptr;
        if (!resolver->TryGetHandleFromScenePath(path, handle)) {
            continue;
        }
        // Recorded even when the scene is not taken over below, for instance because another
        // manager already holds a current level.
        _entryLevel = engine::Ref<SceneHandle>(handle);
        Write("Entry level found: \"" + path + "\"");
        // The open level becomes the current one, so that the buttons work on it and a load from the save
        // replaces it instead of opening a second level beside it.
        WorldGraphManagerState& state = State();
        const engine::Scene scene = engine::SceneManager::GetSceneByPath(path);
        // Takes the scene over only if no level is current and no load runs, so a second manager
        // that finds the same scene does not replace the first.
        if (scene.IsValid() && scene.IsLoaded() && state.level.Handle() == nullptr &&
            !state.loadingOperation) {
            // The fields are set directly, without StartLoad and FinishLoad, so no before-load or
            // after-load event is raised for a scene that was already open.
            state.level._handle = engine::Ref<SceneHandle>(handle);
            state.level._scene = scene;
            state.level._loading = false;
            state.currentManager = engine::Ref<WorldGraphManager>(this);
        }
        // Only the first open scene that the graph knows counts; later matches are ignored.
        break;
    }
}

void WorldGraphManager::AfterAllStartScenesLoaded() {
    if (!UseGraphs() || !_loadFromSave) {
        return;
    }
    const WorldGraphResolver* resolver = CurrentResolver();
    if (resolver == nullptr) {
        return;
    }
    const WorldGraphResolver::ResolveResult result = resolver->ResolveGUID(_references.NextLevelGUID.Value());
    // A result may be valid and still carry no handle, so both are tested; either way start-up
    // goes on without loading a level.
    if (!result || result.ConnectedHandle() == nullptr) {
        return;
    }
    _entryLevel = engine::Ref<SceneHandle>(result.ConnectedHandle());
    LoadLevel(result.ConnectedHandle());
}

// ---- levels ----

bool WorldGraphManager::LoadLevel(SceneHandle* handle) {
    if (handle == nullptr) {
        throw engine::ArgumentNullException("LoadLevel needs a scene handle, got none.", "handle");
    }
    WorldGraphManagerState& state = State();
    if (state.loadingOperation) {
        Write("Level " + handle->Path() + " cannot be loaded, due to another loading operation");
        return false;
    }
    // Engaged before the routine starts, since the routine runs up to its first wait at once.
    state.loadingOperation.emplace();
    try {
        const engine::RoutineHandle running = StartRoutine(LoadRoutine(engine::Ref<SceneHandle>(handle)));
        // The routine may already have ended inside StartRoutine and released the optional;
        // writing through it then would be undefined behaviour.
        if (state.loadingOperation) {
            *state.loadingOperation = running;
        }
    } catch (...) {
        // Covers a failure before the routine body has set up its own release, which would
        // otherwise block later loads.
        state.loadingOperation.reset();
        throw;
    }
    return true;
}

// Steps in order: unload level and environment, drop the current manager, store the GUID, load the
// environment if there is one, then the level. Going from level A with environment E to level B
// without one unloads A, then E, and loads only B. The handle comes as a reference because the
// waits for unloading leave time for its object to be destroyed.
engine::Routine WorldGraphManager::LoadRoutine(engine::Ref<SceneHandle> handle) {
    WorldGraphManagerState& state = State();
    // However the routine ends (done, failed, or stopped with its object), the load is over: a failed
    // load must not refuse every later one for the rest of the run.
    struct LoadEnds {
        WorldGraphManagerState& state;
        ~LoadEnds() { state.loadingOperation.reset(); }
    } loadEnds{state};
    SceneWorkflow* const workflows[] = {&state.level, &state.environment};
    for (SceneWorkflow* workflow : workflows) {
        // Copied before the wait, so the unload works on the scene that was current when this step
        // began.
        const engine::Scene loaded = workflow->Scene();
        if (loaded == engine::Scene()) {
            continue;
        }
        // A scene someone else unloaded meanwhile needs no unload, only forgetting.
        if (loaded.IsValid()) {
            co_await SceneManager::UnloadSceneAsync(loaded);
        }
        // Clearing follows the wait, so handle and scene stay readable while the scene unloads. An
        // environment left uncleared would still pass Loaded() in OnLevelLoaded and be made active
        // for a level that has none.
        workflow->Clear();
    }
    // From here until the first scene callback the static Try calls throw, and UpdateState turns
    // buttons off.
    state.currentManager.Reset();

    SceneHandle* level = handle.Get();
    if (level == nullptr) {
        throw engine::InvalidOperationException("The level being loaded by '" + Name() +
                                                "' was destroyed before its load began.");
    }
    // Written before the scene loads, so a run that ends during the load still resumes at this
    // level.
    _references.NextLevelGUID.SetValue(level->GUID());

    if (SceneHandle* environment = level->Environment()) {
        state.environment.StartLoad(*this, *environment);
        // The wait keeps the order: the level's load starts only after the environment's has
        // ended.
        co_await SceneManager::LoadSceneAsync(
            environment, engine::LoadSceneMode::Additive,
            SceneManager::SceneLoadCallback(this, &WorldGraphManager::OnEnvironmentLoaded));
    }
    state.level.StartLoad(*this, *level);
    co_await SceneManager::LoadSceneAsync(
        level, engine::LoadSceneMode::Additive,
        SceneManager::SceneLoadCallback(this, &WorldGraphManager::OnLevelLoaded));
}

void WorldGraphManager::OnEnvironmentLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    (void)mode;
    WorldGraphManagerState& state = State();
    // Set before FinishLoad, so that listeners of the environment's after-load event find a
    // current manager.
    state.currentManager = engine::Ref<WorldGraphManager>(this);
    state.environment.FinishLoad(*this, scene);
}

void WorldGraphManager::OnLevelLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    (void)mode;
    WorldGraphManagerState& state = State();
    state.currentManager = engine::Ref<WorldGraphManager>(this);
    // Copied before FinishLoad so that after-load listeners read the new number. With 3 completed
    // levels the number becomes 3, and a reload without a completion leaves it at 3.
    _references.CurrentLevelNumber.SetValue(_references.CompletedLevelsCount.Value());
    state.level.FinishLoad(*this, scene);
    // The environment's lighting and settings apply when there is one.
    if (state.environment.Loaded()) {
        // Runs after the after-load listeners, which therefore still see the previously active
        // scene.
        SceneManager::SetActiveScene(state.environment.Scene(), state.environment.Handle());
    } else if (state.level.Loaded()) {
        SceneManager::SetActiveScene(state.level.Scene(), state.level.Handle());
    }
}

bool WorldGraphManager::TryGetNextLevel(SceneHandle*& handle) const {
    // Cleared first, so the caller gets null on every path that returns false.
    handle = nullptr;
    const WorldGraphResolver* resolver = CurrentResolver();
    SceneHandle* current = Level().Handle();
    if (resolver == nullptr || current == nullptr) {
        return false;
    }
    const WorldGraphResolver::ResolveResult result = resolver->ResolveNext(current);
    // A valid result without a handle also counts as no next level.
    handle = result ? result.ConnectedHandle() : nullptr;
    return handle != nullptr;
}

bool WorldGraphManager::TryGetPreviousLevel(SceneHandle*& handle) const {
    handle = nullptr;
    const WorldGraphResolver* resolver = CurrentResolver();
    SceneHandle* current = Level().Handle();
    if (resolver == nullptr || current == nullptr) {
        return false;
    }
    const WorldGraphResolver::ResolveResult result = resolver->ResolvePrevious(current);
    handle = result ? result.ConnectedHandle() : nullptr;
    return handle != nullptr;
}

void WorldGraphManager::LoadNextLevel() {
    SceneHandle* next = nullptr;
    if (TryGetNextLevel(next)) {
        LoadLevel(next);
    } else {
        Write("Next level not found");
    }
}

void WorldGraphManager::LoadPreviousLevel() {
    SceneHandle* previous = nullptr;
    if (TryGetPreviousLevel(previous)) {
        LoadLevel(previous);
    } else {
        Write("Previous level not found");
    }
}

void WorldGraphManager::ReloadLevel() {
    SceneWorkflow& level = Level();
    // Loaded() implies a handle, so the LoadLevel call below does not get null from here.
    if (!level.Loaded()) {
        return;
    }
    SceneHandle* handle = level.Handle();
    // Raised before the load is requested, while the old scene is still there for listeners to
    // read.
    BeforeLevelReload().Invoke(this, handle, level.Scene());
    LoadLevel(handle);
}

void WorldGraphManager::CompleteLevel() {
    SceneWorkflow& level = Level();
    // Handle and scene are taken once, so both completion events get the same pair whatever the
    // listeners do in between.
    SceneHandle* handle = level.Handle();
    const engine::Scene scene = level.Scene();
    BeforeLevelCompletion().Invoke(this, handle, scene);
    SceneHandle* next = nullptr;
    // Looked up after the first event, so a change its listeners make to the graph context still
    // counts. Without a following level the GUID becomes empty text.
    const std::string nextGuid = TryGetNextLevel(next) ? next->GUID() : std::string();
    // Both values are stored before the second event, so its listeners see the new progress. A
    // count of 2 becomes 3 here, but CurrentLevelNumber follows only when the next level scene has
    // loaded.
    _references.CompletedLevelsCount.SetValue(_references.CompletedLevelsCount.Value() + 1);
    _references.NextLevelGUID.SetValue(nextGuid);
    AfterLevelCompletion().Invoke(this, handle, scene);
}

std::vector<WorldGraph*> WorldGraphManager::GetUsedGraphs() const {
    std::vector<WorldGraph*> graphs;
    if (WorldGraph* own = _worldGraph.Get()) {
        graphs.push_back(own);
    }
    if (_customGraphSelector) {
        // Duplicates are kept: a graph that is both the manager's own and the selector's appears
        // twice.
        for (WorldGraph* graph : _customGraphSelector->GetAdditionalGraphs()) {
            graphs.push_back(graph);
        }
    }
    return graphs;
}

WorldGraphResolver* WorldGraphManager::CurrentResolver() const {
    // Null until Init has picked a selector, which also covers graphs being switched off; callers
    // have to test for it.
    return graphSelector_ != nullptr ? &graphSelector_->CurrentContext().Resolver() : nullptr;
}

WorldGraph* WorldGraphManager::CurrentGraph() const {
    return graphSelector_ != nullptr ? graphSelector_->CurrentContext().Graph() : nullptr;
}

void WorldGraphManager::Write(const std::string& message) const {
    SceneManager::Log(message, *this, engine::LogType::Log);
}

} // namespace quorvel::SceneManagement::Runtime
