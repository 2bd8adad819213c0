// The scene manager: build list, the queue of loads and unloads run at the start of each frame, scene
// queries and the scene notifications, all kept per Host.
#include "engine/scene/SceneManager.h"

#include "engine/app/Log.h"
#include "engine/app/PhaseTimes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/ObjectTreeReader.h"
#include "engine/time/Host.h"

#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

QV_ENUM(engine::LoadSceneMode, "engine.LoadSceneMode")
    .Value("Single", Self::Single)
    .Value("Additive", Self::Additive);

namespace engine {

namespace {

constexpr std::string_view kSceneSuffix = ".scene.json";

// Runs every subscriber, reporting (not propagating) their errors, so one failing subscriber neither
// stops the others nor the load that notifies.
template <class List, class... Args> void Notify(const List& list, const Args&... args) {
    // Iterating a snapshot lets a callback change the subscriptions without disturbing this loop.
    const auto snapshot = list.TakeSnapshot();
    if (!snapshot) {
        return;
    }
    for (const auto& callback : *snapshot) {
        InvokeHook(nullptr, [&] { callback(args...); });
    }
}

} // namespace

// The scene manager's state for one Host. Requests register their scene or check it, then join
// `queue`; Process runs them at the start of a frame through RunLoad or RunUnload, and Finish
// reports the result through the SceneOperation the caller holds. The scenes themselves live in
// the World's SceneRegistry.
struct SceneManagerState {
    // One queued request. The scene it concerns is in `operation->scene_`; `path` is kept
    // separately because a scene that has gone no longer answers its path. `mode` matters to loads
    // only.
    struct Pending {
        bool load = true;
        std::string path;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<SceneOperation> operation;
    };

    Host* host = nullptr;
    // Empty until the list is first needed or set, which differs from a list with no scenes: only
    // the former makes Builds look for the file.
    std::optional<std::vector<std::string>> buildList;
    std::deque<Pending> queue;
    SceneManager::SceneLoadedList loaded;
    SceneManager::SceneUnloadedList unloaded;
    SceneManager::ActiveSceneChangedList activeChanged;

    // While a load runs, active-scene changes are merged into one notification sent after the wake.
    bool merging = false;
    // The active scene before the first change of the running load; empty while nothing has
    // changed.
    std::optional<Scene> mergedPrevious;

    // Attach hands out callbacks that capture `this`, so the state must not be copied.
    SceneManagerState() = default;
    SceneManagerState(const SceneManagerState&) = delete;
    SceneManagerState& operator=(const SceneManagerState&) = delete;
    ~SceneManagerState() {
        // The registry's hook points to this object and has to go first. The World must therefore
        // still exist when the state is destroyed; `host` is null if Attach never ran.
        if (host != nullptr) {
            host->GetWorld().Scenes().SetActiveSceneChangedHook(nullptr);
        }
    }

    void Attach(Host& owner) {
        host = &owner;
        owner.GetWorld().Scenes().SetActiveSceneChangedHook(
            [this](Scene previous, Scene next) { OnActiveChanged(previous, next); });
        owner.Systems().Add(FramePhase::FrameStart, [this] { Process(); });
    }

    SceneRegistry& Registry() { return host->GetWorld().Scenes(); }

    void OnActiveChanged(Scene previous, Scene next) {
        if (merging) {
            // Only the first `previous` is kept. Changes from A to B and then from B to C end in
            // one notification from A to C.
            if (!mergedPrevious) {
                mergedPrevious = previous;
            }
            return;
        }
        Notify(activeChanged, previous, next);
    }

    void Process() {
        // Requests made while this runs (from wake hooks or notifications) wait for the next frame.
        for (std::size_t count = queue.size(); count > 0 && !queue.empty(); --count) {
            Pending& front = queue.front();
            // A load that may not activate yet keeps its place and holds back everything behind
            // it, unloads included, so requests complete in the order they were made. It is asked
            // again next frame.
            if (front.load && !front.operation->AllowSceneActivation()) {
                front.operation->SetProgress(0.9f);
                return;
            }
            // Taken off the queue before it runs, since its hooks may queue more. With three
            // requests waiting and a fourth made by the first, this call handles three and leaves
            // the fourth.
            Pending next = std::move(front);
            queue.pop_front();
            if (next.load) {
                RunLoad(next);
            } else {
                RunUnload(next);
            }
        }
    }

    // Reads the file into the scene registered by QueueLoad, makes it active if needed, removes
    // the old scenes for a Single load and only then wakes the new objects. A failure destroys the
    // half-built scene. Notifications follow in a fixed order: active scene changed, scene loaded,
    // operation complete.
    void RunLoad(Pending& pending) {
        SceneOperation& operation = *pending.operation;
        const Scene scene = operation.scene_;
        // The scene exists from the request on, so an unload or a DestroyScene call can remove it
        // before its turn comes.
        if (!scene.IsValid()) {
            Finish(operation, AssetDatabase::Current().DisplayPath(pending.path) +
                                  ": the scene was unloaded before its load began");
            return;
        }
        SceneRegistry& registry = Registry();
        // Stays on until the clean-up after a failure is done, so the registry's choice of a
        // replacement scene is merged as well.
        merging = true;
        mergedPrevious.reset();
        std::string error;
        try {
            CreationBatch batch;
            {
                // Reading the file and making its objects; waking them (the commit) is the game's.
                const PhaseTimes::Scope timed(PhaseTimes::kContentLoading);
                const Json file = ReadContentFile(pending.path);
                ObjectTreeReader::PreloadTemplates(file);
                ObjectTreeReader reader(pending.path);
                reader.ReadScene(file, scene);
            }
            // Must come before SetActiveScene, which refuses a scene that is not loaded.
            registry.SetLoaded(scene, true);
            if (pending.mode == LoadSceneMode::Single || !registry.ActiveScene().IsValid()) {
                // Before the old scenes go, so that nothing made meanwhile lands in a scene being unloaded.
                registry.SetActiveScene(scene);
            }
            if (pending.mode == LoadSceneMode::Single) {
                // Reached only when the whole file has been read: a missing or malformed file
                // throws earlier and leaves the old scenes in place.
                UnloadOthers(scene);
            }
            // The wake hooks run here, after the old scenes are gone, so they do not find objects
            // of those scenes.
            batch.Commit();
        } catch (const ContentError& e) {
            // Used as it is because a ContentError from reading the file already names it; the
            // other exceptions below get the path put in front.
            error = e.what();
        } catch (const std::exception& e) {
            error = AssetDatabase::Current().DisplayPath(pending.path) + ": " + e.what();
        }
        if (!error.empty()) {
            registry.DestroyScene(scene);
        }
        merging = false;
        // Nothing is sent when the active scene ends up where it began, as when a failed load
        // hands it back. After a Single load the previous scene is already destroyed, so its value
        // answers an empty name and path.
        if (mergedPrevious && !(*mergedPrevious == registry.ActiveScene())) {
            Notify(activeChanged, *mergedPrevious, registry.ActiveScene());
        }
        mergedPrevious.reset();
        if (!error.empty()) {
            Finish(operation, error);
            return;
        }
        Notify(loaded, scene, pending.mode);
        Finish(operation, {});
    }

    void UnloadOthers(Scene kept) {
        for (const Scene& other : Registry().LoadedScenes()) {
            // Scenes whose load is still queued are not loaded yet and stay, so a Single load does
            // not cancel the requests behind it. A scene that a hook removed meanwhile also fails
            // this test.
            if (!(other == kept) && other.IsLoaded()) {
                UnloadNow(other);
            }
        }
    }

    // Destroys the scene's objects and notifies while the scene still answers its name and path.
    void UnloadNow(Scene scene) {
        SceneRegistry& registry = Registry();
        // Moves the active scene away before any destroy hook runs, so objects made by the hooks
        // land elsewhere. With no other loaded scene, this one stays active until DestroyScene.
        if (registry.ActiveScene() == scene) {
            for (const Scene& other : registry.LoadedScenes()) {
                if (!(other == scene) && other.IsLoaded()) {
                    registry.SetActiveScene(other);
                    break;
                }
            }
        }
        // Held as Ref and not as raw pointers, because destroying one root can run hooks that
        // destroy another one in the list.
        std::vector<Ref<GameObject>> roots;
        for (GameObject* root : scene.GetRootGameObjects()) {
            roots.emplace_back(root);
        }
        for (const Ref<GameObject>& root : roots) {
            DestroyImmediate(root.Get());
        }
        // Subscribers of the unload see IsLoaded as false while the name and path still answer.
        registry.SetLoaded(scene, false);
        Notify(unloaded, scene);
        // Also destroys roots that hooks or subscribers added since the loop above, then drops the
        // registry entry.
        registry.DestroyScene(scene);
    }

    void RunUnload(Pending& pending) {
        SceneOperation& operation = *pending.operation;
        // Two unloads of one scene can be queued; the second ends here with an error instead of
        // throwing into the frame.
        if (!operation.scene_.IsValid()) {
            Finish(operation, "the scene '" + pending.path + "' was already unloaded");
            return;
        }
        UnloadNow(operation.scene_);
        Finish(operation, {});
    }

    // An empty `error` means success. The text is logged and stored before Complete, so whoever is
    // notified can already read the result, and InvokeHook keeps an exception thrown there from
    // stopping the queue.
    static void Finish(SceneOperation& operation, std::string error) {
        if (!error.empty()) {
            Log::Error(error);
        }
        operation.error_ = std::move(error);
        InvokeHook(nullptr, [&] { operation.Complete(); });
    }

    // ---- requests ----

    const std::vector<std::string>& Builds() {
        // The file is looked for on first use only. Without one an empty list is remembered, so a
        // file added later needs LoadBuildList. A malformed file throws and leaves the list unset,
        // and the next call tries again.
        if (!buildList) {
            AssetDatabase& db = AssetDatabase::Current();
            // The overload with an error code does not throw: a file system error counts as "no
            // build list".
            std::error_code ec;
            if (std::filesystem::is_regular_file(db.Root() / std::string(SceneManager::kBuildListFile), ec)) {
                ReadBuildList(SceneManager::kBuildListFile);
            } else {
                buildList.emplace();
            }
        }
        return *buildList;
    }

    void ReadBuildList(std::string_view contentPath) {
        const Json file = ReadContentFile(contentPath);
        ReadContext ctx(AssetDatabase::Current().DisplayPath(AssetDatabase::NormalizePath(contentPath)));
        if (!file.is_object()) {
            ctx.Fail("expected {\"scenes\": [\"scenes/Name.scene.json\", ...]}, got " + JsonKindName(file));
        }
        // Collected locally and stored at the end, so an error anywhere in the file keeps the
        // previous list. An object without "scenes" gives an empty list.
        std::vector<std::string> paths;
        for (const auto& [key, value] : file.items()) {
            // The scopes add the key and the list index to the position that a failure reports.
            ContentContext::FieldScope scope(ctx, key);
            if (key != "scenes") {
                ctx.Fail("unknown key (a build list has \"scenes\")");
            }
            const std::size_t count = detail::ReadListSize(value, ctx);
            for (std::size_t i = 0; i < count; ++i) {
                ContentContext::FieldScope index(ctx, i);
                if (!value[i].is_string()) {
                    ctx.Fail("expected a scene path, got " + JsonKindName(value[i]));
                }
                try {
                    paths.push_back(AssetDatabase::NormalizePath(value[i].get<std::string>()));
                } catch (const ContentError& e) {
                    // Raised again through the context, so that the message also tells which entry
                    // is wrong.
                    ctx.Fail(e.what());
                }
            }
        }
        buildList = std::move(paths);
    }

    // The build-list entry of a normalised scene path, or of a bare scene name ("Level1"); null when the
    // build has none.
    const std::string* FindBuildPath(const std::string& normalized) {
        const std::vector<std::string>& builds = Builds();
        for (const std::string& path : builds) {
            if (path == normalized) {
                return &path;
            }
        }
        // Names are tried after full paths and only for text without a slash or dot. "Level1"
        // finds "scenes/Level1.scene.json", but "Level1.scene.json" has to match a whole entry.
        // When two scenes share a name, the first in the list wins.
        if (normalized.find('/') == std::string::npos && normalized.find('.') == std::string::npos) {
            for (const std::string& path : builds) {
                if (SceneManager::SceneNameOf(path) == normalized) {
                    return &path;
                }
            }
        }
        return nullptr;
    }

    // The build-list path of a scene path or scene name; ArgumentException when the build has none.
    std::string ResolveBuildPath(std::string_view scenePath) {
        std::string normalized;
        try {
            normalized = AssetDatabase::NormalizePath(scenePath);
        } catch (const ContentError& e) {
            // Here the bad path is the caller's argument and not file content, so the error type
            // changes.
            throw ArgumentException(e.what(), "scenePath");
        }
        if (const std::string* path = FindBuildPath(normalized)) {
            return *path;
        }
        throw ArgumentException(
            "Scene '" + std::string(scenePath) + "' cannot be loaded: it is not in the build list (" +
                AssetDatabase::Current().DisplayPath(std::string(SceneManager::kBuildListFile)) +
                ", or SceneManager::SetBuildList).",
            "scenePath");
    }

    std::string BuildPathAt(std::int32_t buildIndex) {
        const std::vector<std::string>& builds = Builds();
        if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= builds.size()) {
            throw ArgumentOutOfRangeException("Build index " + std::to_string(buildIndex) +
                                                  " is out of range: the build list has " +
                                                  std::to_string(builds.size()) + " scenes.",
                                              "buildIndex");
        }
        return builds[static_cast<std::size_t>(buildIndex)];
    }

    // Registers the scene at once, marked as not loaded, so the caller gets a valid Scene before
    // any file is read. The index is that of the first equal path: if entries 0 and 2 are the
    // same, loading index 2 gives a scene with build index 0.
    std::shared_ptr<SceneOperation> QueueLoad(std::string path, LoadSceneMode mode) {
        const std::int32_t index = SceneManager::BuildIndexOf(path);
        auto operation = std::make_shared<SceneOperation>();
        // Copies the path; the next line moves it into the queue.
        operation->scene_ = Registry().CreateScene(SceneManager::SceneNameOf(path), path, index, false);
        queue.push_back({true, std::move(path), mode, operation});
        return operation;
    }

    std::shared_ptr<SceneOperation> QueueUnload(Scene scene) {
        // A scene whose load is still queued is accepted too: the unload stands behind that load
        // and runs after it.
        if (!scene.IsValid() || scene.IsPersistent()) {
            throw ArgumentException("UnloadSceneAsync needs a loaded scene other than the persistent one.",
                                    "scene");
        }
        auto operation = std::make_shared<SceneOperation>();
        operation->scene_ = scene;
        queue.push_back({false, scene.Path(), LoadSceneMode::Single, operation});
        return operation;
    }
};

namespace {

// Initialised for its side effect: each Host that is set up afterwards gets its own state
// attached, without anyone calling the scene manager first.
[[maybe_unused]] const bool registeredSetup = [] {
    Host::AddSetup([](Host& host) { host.Service<SceneManagerState>().Attach(host); });
    return true;
}();

SceneManagerState& State() {
    return Host::Current().Service<SceneManagerState>();
}

} // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    return State().Builds();
}

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
    // Entries are normalised because later lookups compare text exactly. A bad path throws before
    // the list is replaced. No file is opened here, so a missing scene shows up only when its load
    // runs.
    for (std::string& path : scenePaths) {
        path = AssetDatabase::NormalizePath(path);
    }
    State().buildList = std::move(scenePaths);
}

void SceneManager::LoadBuildList(std::string_view contentPath) {
    State().ReadBuildList(contentPath);
}

bool SceneManager::IsInBuildList(std::string_view scenePath) {
    std::string normalized;
    try {
        normalized = AssetDatabase::NormalizePath(scenePath);
    } catch (const ContentError&) {
        // A path that cannot be normalised is in no list, so a query answers false where a load
        // would throw.
        return false;
    }
    return State().FindBuildPath(normalized) != nullptr;
}

std::int32_t SceneManager::SceneCountInBuildList() {
    return static_cast<std::int32_t>(BuildList().size());
}

// Compares the text as given, without normalising it or trying bare names: "Level1" gives -1 here
// even where IsInBuildList accepts it.
std::int32_t SceneManager::BuildIndexOf(std::string_view scenePath) {
    const std::vector<std::string>& builds = BuildList();
    for (std::size_t i = 0; i < builds.size(); ++i) {
        if (builds[i] == scenePath) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Despite returning a Scene this only queues the load. IsLoaded stays false and the scene has no
// objects from the file until a later frame start runs the request.
Scene SceneManager::LoadScene(std::string_view scenePath, LoadSceneMode mode) {
    return LoadSceneAsync(scenePath, mode)->GetScene();
}

Scene SceneManager::LoadScene(std::int32_t buildIndex, LoadSceneMode mode) {
    return LoadSceneAsync(buildIndex, mode)->GetScene();
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view scenePath, LoadSceneMode mode) {
    SceneManagerState& state = State();
    return state.QueueLoad(state.ResolveBuildPath(scenePath), mode);
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::int32_t buildIndex, LoadSceneMode mode) {
    SceneManagerState& state = State();
    return state.QueueLoad(state.BuildPathAt(buildIndex), mode);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    return State().QueueUnload(scene);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view scenePath) {
    // Takes a path, not a bare scene name. Malformed paths come back as an invalid scene too, so
    // both cases end in the same exception.
    const Scene scene = GetSceneByPath(scenePath);
    if (!scene.IsValid()) {
        throw ArgumentException(
            "UnloadSceneAsync: no loaded scene has the path '" + std::string(scenePath) + "'.", "scenePath");
    }
    return State().QueueUnload(scene);
}

// Counts scenes with a queued load as well, but not the persistent one.
std::int32_t SceneManager::SceneCount() {
    return static_cast<std::int32_t>(State().Registry().LoadedCount());
}

Scene SceneManager::GetSceneAt(std::int32_t index) {
    SceneRegistry& registry = State().Registry();
    // Negative values are caught before the cast, which would turn -1 into a huge index and show
    // that in the message.
    if (index < 0 || static_cast<std::size_t>(index) >= registry.LoadedCount()) {
        throw ArgumentOutOfRangeException("Scene index " + std::to_string(index) + " is out of range: " +
                                              std::to_string(registry.LoadedCount()) + " scenes are loaded.",
                                          "index");
    }
    return registry.GetLoadedAt(static_cast<std::size_t>(index));
}

Scene SceneManager::GetSceneByPath(std::string_view scenePath) {
    std::string normalized;
    try {
        normalized = AssetDatabase::NormalizePath(scenePath);
    } catch (const ContentError&) {
        return {};
    }
    return State().Registry().FindByPath(normalized);
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    return State().Registry().FindByName(name);
}

Scene SceneManager::GetSceneByBuildIndex(std::int32_t buildIndex) {
    return State().Registry().FindByBuildIndex(buildIndex);
}

Scene SceneManager::GetActiveScene() {
    return State().Registry().ActiveScene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    return State().Registry().SetActiveScene(scene);
}

Scene SceneManager::PersistentScene() {
    return State().Registry().PersistentScene();
}

// The list belongs to the current Host, so subscriptions do not carry over to another one.
SceneManager::SceneLoadedList& SceneManager::SceneLoaded() {
    return State().loaded;
}
SceneManager::SceneUnloadedList& SceneManager::SceneUnloaded() {
    return State().unloaded;
}
SceneManager::ActiveSceneChangedList& SceneManager::ActiveSceneChanged() {
    return State().activeChanged;
}

std::string SceneManager::SceneNameOf(std::string_view scenePath) {
    std::string_view name = scenePath;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // The strict comparison leaves a file called just ".scene.json" with its full name instead of
    // an empty one. "scenes/Level1.v2.scene.json" gives "Level1.v2", whereas "Level1.v2.json"
    // lacks the suffix and is cut at its first dot, giving "Level1".
    if (name.size() > kSceneSuffix.size() && name.substr(name.size() - kSceneSuffix.size()) == kSceneSuffix) {
        name.remove_suffix(kSceneSuffix.size());
    } else if (const std::size_t dot = name.find('.'); dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

} // namespace engine
