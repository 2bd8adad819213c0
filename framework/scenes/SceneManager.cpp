// SceneManager: its per-engine state, the scene operations, the init sequence with its start-up routine,
// the engine object and the start-up step that takes the settings after the first scene has loaded.
#include "framework/scenes/SceneManager.h"

#include "engine/app/Startup.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/time/AsyncOperation.h"
#include "engine/time/Host.h"
#include "framework/scenes/LinearResolver.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphProjectSettings.h"

#include <cctype>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

// Drives the scene flow on top of the engine's own scene manager, with its state kept as a service
// of the current host. Control enters through Init or directly through ExecuteInitSequence, which
// fills the module list, hooks two engine notifications, creates the engine object and then starts
// the Startup routine on it. After that the engine calls back: a reported load uses up the
// callbacks stored under its path, and a change of the active scene can clear the recorded handle.
// Destroying the engine object ends the flow through Shutdown.
QV_TYPE(quorvel::SceneManagement::Runtime::SceneManager::Engine,
        "quorvel.SceneManagement.Runtime.SceneManager+Engine")
    .Base<engine::Component>()
    .Module("quorvel.SceneManagement.Runtime");

QV_STARTUP_STEP(engine::StartupMoment::AfterFirstScene, "quorvel.SceneManagement.SceneManager.Init",
                &quorvel::SceneManagement::Runtime::SceneManager::Init);

namespace quorvel::SceneManagement::Runtime {
namespace {

using SceneLoadCallbackList = engine::CallbackList<void(engine::Scene, engine::LoadSceneMode)>;

struct ModuleEntry {
    // Not owned. For an engine object this pointer can outlast its target, so Modules() tests the
    // reference beside it before handing the pointer out.
    ISceneManagerModule* module = nullptr;
    // Set for modules that are engine objects (assets): a module whose object is gone is skipped.
    engine::Ref<engine::Object> object;
};

// The manager's state for one running engine.
struct SceneManagerState {
    SceneManager::Logger logger;
    // Keyed by scene path with exact case. A list stays from LoadSceneAsync until the next
    // reported load of that path, whichever call started that load.
    std::map<std::string, SceneLoadCallbackList, std::less<>> loadCallbacks;
    // Written by SetActiveScene and cleared by OnActiveSceneChanged when the active scene moves to
    // another path.
    engine::Ref<SceneHandle> activeHandle;
    std::vector<ModuleEntry> modules;
    engine::Ref<WorldGraphProjectSettings> settings;
    // Shutdown does not reset this, so the sequence runs at most once per host.
    bool initSequenceRan = false;
};

// Looked up on each call instead of being cached, so that after a change of host callers work on
// the new host's state.
SceneManagerState& State() {
    return engine::Host::Current().Service<SceneManagerState>();
}

// The cast matters: std::tolower is undefined for negative values, which a plain char holds for
// bytes above 127 where char is signed. Folding goes byte by byte, so multi-byte characters are
// not folded as a whole.
char FoldCase(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

// ---- Logger and Engine ----

SceneManager::Logger::Logger() : engine::Object("SceneManager") {}

// Overwrites the stored instance without destroying an earlier one. ExecuteInitSequence calls it
// once per host, guarded by its flag.
SceneManager::Engine* SceneManager::Engine::Create() {
    engine::GameObject* object = engine::GameObject::Create("scene_manager_engine");
    auto* component = object->AddComponent<Engine>();
    _instance = engine::Ref<Engine>(component);
    // Without this a non-additive load would destroy the object with the old scene, and its
    // OnDestroy would shut the manager down in the middle of the run.
    engine::KeepAcrossScenes(object);
    return component;
}

void SceneManager::Engine::SubscribeToDestroyed(const DestroyedList::CallbackType& callback) {
    Engine* instance = _instance.Get();
    if (instance == nullptr) {
        throw engine::InvalidOperationException(
            "The scene manager's engine object does not exist: run SceneManager.ExecuteInitSequence first.");
    }
    instance->_destroyed.Add(callback);
}

// Ties the routine's life to the engine object. A missing instance throws, so a caller learns that
// its routine never started.
engine::RoutineHandle SceneManager::Engine::Run(engine::Routine routine) {
    Engine* instance = _instance.Get();
    if (instance == nullptr) {
        throw engine::InvalidOperationException(
            "The scene manager's engine object does not exist, so the scene "
            "flow cannot run routines: run SceneManager.ExecuteInitSequence "
            "first.");
    }
    return instance->StartRoutine(std::move(routine));
}

// Reaches SceneManager::Shutdown through the subscription that ExecuteInitSequence makes right
// after Create.
void SceneManager::Engine::OnDestroy() {
    _destroyed.Invoke();
}

// ---- settings and the init sequence ----

WorldGraphProjectSettings* SceneManager::Settings() {
    return State().settings.Get();
}

// Stores the settings again even if a scene object has already started the flow. If their switch
// is on in that case, the call below finds the flag set and only warns.
void SceneManager::Init() {
    SceneManagerState& state = State();
    state.settings = engine::Ref<WorldGraphProjectSettings>(WorldGraphProjectSettings::Get());
    WorldGraphProjectSettings* settings = state.settings.Get();
    if (settings == nullptr) {
        engine::Log::Warning(
            "SceneManager: no WorldGraphProjectSettings asset is loaded, so the scene flow does not "
            "start. List the world-graph settings asset in the content's preload list "
            "(preload.json).");
        // The flag is still unset here, so a later direct call to ExecuteInitSequence can start
        // the flow once the asset is loaded.
        return;
    }
    if (settings->ExecuteInitSequence()) {
        ExecuteInitSequence();
    }
}

void SceneManager::ExecuteInitSequence() {
    SceneManagerState& state = State();
    if (state.initSequenceRan) {
        engine::Log::Warning(
            "SceneManager: ExecuteInitSequence already ran in this run; the call does nothing.");
        return;
    }
    if (!state.settings) {
        // A scene object may start the flow before the start-up step has taken the settings.
        state.settings = engine::Ref<WorldGraphProjectSettings>(WorldGraphProjectSettings::Get());
    }
    WorldGraphProjectSettings* settings = state.settings.Get();
    if (settings == nullptr) {
        throw engine::InvalidOperationException(
            "SceneManager.ExecuteInitSequence needs the world-graph settings, and no "
            "WorldGraphProjectSettings "
            "asset is loaded. List it in the content's preload list (preload.json).");
    }
    // Set after the settings check, so a call that threw can be repeated, and before any module is
    // used, so a module that calls back into this method only gets the warning.
    state.initSequenceRan = true;

    const std::vector<ISceneManagerModule*> modules = settings->GetSceneManagerModules();
    for (std::size_t i = 0; i < modules.size(); ++i) {
        ISceneManagerModule* module = modules[i];
        if (module == nullptr) {
            // The other entries keep their order: for A, empty, B the log names index 1 and the
            // modules become A, B.
            engine::Log::Error(
                engine::Format("SceneManager: the manager at index {0} of the settings '{1}' is "
                               "empty; it is not registered.",
                               i, settings->Name()));
            continue;
        }
        // The cast gives null for a module that is not an engine object. Its reference then stays
        // unset, which Modules() reads as having no lifetime to check.
        state.modules.push_back({module, engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(module))});
    }

    engine::SceneManager::SceneLoaded().Add(&SceneManager::OnSceneLoaded);
    engine::SceneManager::ActiveSceneChanged().Add(&SceneManager::OnActiveSceneChanged);

    // The order is fixed: the next two calls throw without an instance, and Shutdown is subscribed
    // before Startup so that modules are destructed even if the object goes away early.
    Engine::Create();
    Engine::SubscribeToDestroyed(&SceneManager::Shutdown);
    Engine::Run(Startup());
}

// Takes the modules through three phases, each finished for all of them before the next begins.
// Every phase asks Modules() again, so a module whose asset vanished in between is left out.
engine::Routine SceneManager::Startup() {
    for (ISceneManagerModule* module : Modules()) {
        module->Init();
    }
    // Missing settings or a missing init graph give an empty list of start scenes; the modules
    // still receive both later calls.
    WorldGraphProjectSettings* settings = Settings();
    const std::vector<SceneHandle*> startScenes =
        CollectStartScenes(settings != nullptr ? settings->InitGraph() : nullptr);
    // Taken before the start scenes are requested, so the modules can tell what was there already.
    const std::vector<std::string> loadedPaths = GetLoadedScenesPaths();
    for (ISceneManagerModule* module : Modules()) {
        module->BeforeStartScenesLoad(loadedPaths);
    }
    LoadScenesAdditive(startScenes);
    // LoadScene only requests a load, which the engine completes by the next frame. Without this
    // wait the modules would be told that the scenes are loaded too early.
    co_await engine::WaitForFrame{};
    for (ISceneManagerModule* module : Modules()) {
        module->AfterAllStartScenesLoaded();
    }
}

std::vector<SceneHandle*> SceneManager::CollectStartScenes(WorldGraph* initGraph) {
    if (initGraph == nullptr) {
        return {};
    }
    std::vector<SceneHandle*> scenes = LinearResolver::CollectScenes(*initGraph, false).ToVector();
    // Erasing begin() of an empty vector is undefined, hence the test. An order of L1, L2, L3
    // gives L2, L3, and a single scene gives an empty list.
    if (!scenes.empty()) {
        scenes.erase(scenes.begin());
    }
    return scenes;
}

// Unsubscribes first, so scene changes that a module causes while it is destructed no longer reach
// the manager.
void SceneManager::Shutdown() {
    engine::SceneManager::SceneLoaded().Remove(&SceneManager::OnSceneLoaded);
    engine::SceneManager::ActiveSceneChanged().Remove(&SceneManager::OnActiveSceneChanged);
    // Every module is destructed, even when one before it fails.
    for (ISceneManagerModule* module : Modules()) {
        try {
            module->Destruct();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }
}

// Returns a new list on each call, so callers loop over a snapshot while module code runs.
std::vector<ISceneManagerModule*> SceneManager::Modules() {
    std::vector<ISceneManagerModule*> modules;
    for (const ModuleEntry& entry : State().modules) {
        // An unset reference means the module is no engine object and is kept; a reference that
        // was set but no longer resolves means its asset is gone.
        if (entry.object.IsUnset() || entry.object) {
            modules.push_back(entry.module);
        }
    }
    return modules;
}

// ---- loading ----

engine::Scene SceneManager::LoadScene(const SceneHandle& handle, engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadScene(handle.Path(), mode);
}

// Stops at the first empty handle, with the earlier ones already requested: for A, null, B the
// load of A is under way and B is not asked for.
void SceneManager::LoadScenesAdditive(std::span<SceneHandle* const> handles) {
    for (SceneHandle* handle : handles) {
        if (handle == nullptr) {
            throw engine::ArgumentNullException("LoadScenesAdditive: a scene handle of the list is empty.",
                                                "handles");
        }
        LoadScene(*handle, engine::LoadSceneMode::Additive);
    }
}

// The handle comes as a Ref held in the coroutine's frame, so whether the asset still exists is
// decided when the body runs.
engine::Routine SceneManager::LoadSceneAsync(engine::Ref<SceneHandle> handle, engine::LoadSceneMode mode,
                                             SceneLoadCallback callback) {
    SceneHandle* target = handle.Get();
    if (target == nullptr) {
        throw engine::ArgumentNullException("LoadSceneAsync needs a scene handle, got none.", "handle");
    }
    const std::shared_ptr<engine::SceneOperation> operation =
        engine::SceneManager::LoadSceneAsync(target->Path(), mode);
    // Loads of the same path that are pending together share one list, so the first one reported
    // invokes the callbacks of both.
    if (callback) {
        // Under the path the engine will report: the load is queued, so this comes before its notification.
        State().loadCallbacks[operation->GetScene().Path()].Add(callback);
    }
    co_await operation;
}

engine::Routine SceneManager::UnloadSceneAsync(engine::Scene scene) {
    const std::shared_ptr<engine::SceneOperation> operation = engine::SceneManager::UnloadSceneAsync(scene);
    co_await operation;
}

std::vector<std::string> SceneManager::GetLoadedScenesPaths() {
    std::vector<std::string> paths;
    const std::int32_t count = engine::SceneManager::SceneCount();
    paths.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        paths.push_back(engine::SceneManager::GetSceneAt(i).Path());
    }
    return paths;
}

// Runs for every load the engine reports, including those started without a callback or outside
// this class; these find no entry and end here.
void SceneManager::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    auto& callbacks = State().loadCallbacks;
    const auto found = callbacks.find(scene.Path());
    if (found == callbacks.end()) {
        return;
    }
    // Taken out first: the callbacks are used once, and one that starts another load of the same path
    // registers for that next load.
    SceneLoadCallbackList entry = std::move(found->second);
    callbacks.erase(found);
    entry.Invoke(scene, mode);
}

// ---- comparisons ----

bool SceneManager::Compare(std::string_view a, std::string_view b) {
    // Equal lengths make each index below valid for both strings.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

bool SceneManager::Compare(const SceneHandle& handle, std::string_view path) {
    // The reference is tested first, so a handle without one matches nothing, even if the paths
    // agree.
    return handle.HasReference() && Compare(handle.Path(), path);
}

bool SceneManager::Compare(const SceneHandle& handle, engine::Scene scene) {
    return Compare(handle, scene.Path());
}

std::vector<SceneHandle*> SceneManager::Except(std::span<SceneHandle* const> handles,
                                               std::span<const engine::Scene> scenes) {
    std::vector<std::string> paths;
    paths.reserve(scenes.size());
    for (const engine::Scene& scene : scenes) {
        paths.push_back(scene.Path());
    }
    return Except(handles, paths);
}

std::vector<SceneHandle*> SceneManager::Except(std::span<SceneHandle* const> handles,
                                               std::span<const std::string> paths) {
    // The views borrow the caller's strings, which outlast this local set. Matching is exact,
    // unlike Compare: "levels/A" does not exclude "levels/a".
    const std::unordered_set<std::string_view> excluded(paths.begin(), paths.end());
    std::vector<SceneHandle*> kept;
    for (SceneHandle* handle : handles) {
        // Empty handles are dropped silently here, whereas LoadScenesAdditive throws on them.
        // Repeated handles are all kept.
        if (handle != nullptr && !excluded.contains(handle->Path())) {
            kept.push_back(handle);
        }
    }
    return kept;
}

// ---- the active scene ----

engine::Scene SceneManager::GetActiveScene() {
    return engine::SceneManager::GetActiveScene();
}

engine::Scene SceneManager::GetSceneFromHandle(const SceneHandle& handle) {
    const engine::Scene scene = engine::SceneManager::GetSceneByPath(handle.Path());
    // A scene the engine knows but has not finished loading counts as not found, so SetActiveScene
    // refuses its handle.
    return scene.IsValid() && scene.IsLoaded() ? scene : engine::Scene();
}

bool SceneManager::SetActiveScene(engine::Scene scene, SceneHandle* handle) {
    // Leaves the recorded handle as it was, even when the caller passes a different one.
    if (scene == engine::SceneManager::GetActiveScene()) {
        return false;
    }
    // Recorded first: the engine's notification of the change compares against it.
    State().activeHandle = engine::Ref<SceneHandle>(handle);
    return engine::SceneManager::SetActiveScene(scene);
}

bool SceneManager::SetActiveScene(SceneHandle& handle) {
    const engine::Scene scene = GetSceneFromHandle(handle);
    if (!scene.IsValid()) {
        Log(engine::Format("Scene for handle {0} not found!", handle.ToString()), GetLogger());
        return false;
    }
    // The result is dropped on purpose of the contract: for a scene that is already active this
    // call gives false, yet the method returns true.
    SetActiveScene(scene, &handle);
    return true;
}

SceneHandle* SceneManager::ActiveHandle() {
    return State().activeHandle.Get();
}

void SceneManager::OnActiveSceneChanged(engine::Scene previous, engine::Scene next) {
    (void)previous;
    SceneManagerState& state = State();
    // Compares bare paths, so whether the handle is in the build plays no part. A change made
    // through SetActiveScene matches and keeps the handle; with L1 recorded and L2 becoming active
    // by other means, it is cleared.
    if (SceneHandle* handle = state.activeHandle.Get();
        handle != nullptr && !Compare(handle->Path(), next.Path())) {
        state.activeHandle.Reset();
    }
}

// ---- log lines ----

void SceneManager::Log(std::string_view message, const engine::Object& source, engine::LogType type) {
    engine::Log::Write(type, engine::Format("{0} ({1}): {2}", ShortTypeName(source), source.Name(), message));
}

const SceneManager::Logger& SceneManager::GetLogger() {
    return State().logger;
}

std::string SceneManager::ShortTypeName(const engine::Object& object) {
    const std::string full = object.TypeName();
    // The last segment outside template arguments: "a.b.Outer.Inner" -> "Inner".
    int depth = 0;
    // Moves past each dot at depth 0. In "a.b.List<c.d.Item>" it ends at 4, giving
    // "List<c.d.Item>"; a name without dots is returned whole. A plus sign does not separate, so
    // "a.Outer+Inner" gives "Outer+Inner".
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (c == '.' && depth == 0) {
            start = i + 1;
        }
    }
    return full.substr(start);
}

} // namespace quorvel::SceneManagement::Runtime
