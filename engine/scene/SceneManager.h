// SceneManager: the build list of scenes, loading scene files (single or additive; by the next frame or
// asynchronously), asynchronous unloading, the scene queries, the active scene, and the notifications
// "scene loaded", "scene unloaded" and "active scene changed". State belongs to the running Host: a new
// Host starts with no scenes, no subscribers and the build list of content/build.json.
//
// Loads and unloads are queued and run in order at the start of a frame (before the fixed steps), so a
// request made during a frame is carried out at the start of the next one. A load reads the whole file
// into objects before anything else happens (a damaged file changes nothing), then, in single mode,
// unloads every other scene except the persistent one, wakes the new objects as one batch, makes the
// scene active (single mode, or when no scene is active) and notifies "scene loaded" — so subscribers see
// a woken scene — and only then completes its operation, so a routine waiting for it resumes last.
//
// Scene files: engine/scene/SCENE-FORMAT.md.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/scene/Scene.h"
#include "engine/time/AsyncOperation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LoadSceneMode {
    // Unloads every other scene (except the persistent one) and makes the new scene active.
    Single = 0,
    // Adds the scene to those loaded.
    Additive = 1,
};

// The operation of a queued load or unload. A load that fails (a damaged file) still completes, with the
// error set and written to the log; its scene is removed again.
class SceneOperation final : public AsyncOperation {
public:
    // The scene loaded or unloaded.
    Scene GetScene() const { return scene_; }
    bool Failed() const { return !error_.empty(); }
    // The message of a failed operation: file, object and field for a damaged file.
    const std::string& Error() const { return error_; }

private:
    friend struct SceneManagerState;
    Scene scene_;
    std::string error_;
};

class SceneManager {
public:
    using SceneLoadedList = CallbackList<void(Scene scene, LoadSceneMode mode)>;
    using SceneUnloadedList = CallbackList<void(Scene scene)>;
    using ActiveSceneChangedList = CallbackList<void(Scene previous, Scene next)>;

    SceneManager() = delete;

    // ---- build list: content paths of the scenes that can be loaded, by build index ----
    // The file read unless a list is set (a content path).
    static constexpr std::string_view kBuildListFile = "build.json";
    // Unless set, the list of `build.json` at the content root: {"scenes": ["scenes/Init.scene.json", ...]}
    // (read on first use; no file means an empty list). ContentError naming the file when it is damaged.
    static const std::vector<std::string>& BuildList();
    static void SetBuildList(std::vector<std::string> scenePaths);
    // Reads a build list file (a content path) and makes it the build list.
    static void LoadBuildList(std::string_view contentPath = kBuildListFile);
    // Whether LoadScene finds the scene: a scene path (or bare scene name) of the build list.
    // Content that names scenes checks this when it loads, so a missing scene is found then, not when
    // the scene is loaded.
    static bool IsInBuildList(std::string_view scenePath);
    static std::int32_t SceneCountInBuildList();
    // The build index of a scene path, or -1.
    static std::int32_t BuildIndexOf(std::string_view scenePath);

    // ---- loading ----
    // Queues the load and returns the scene (valid at once, loaded from the start of the next frame).
    // ArgumentException when the path is not in the build list, ArgumentOutOfRangeException for a build
    // index outside it.
    static Scene LoadScene(std::string_view scenePath, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene LoadScene(std::int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // The same, returning the operation: done once the scene's objects have woken and "scene loaded" has
    // run. While the operation does not allow scene activation, it stops at progress 0.9 and holds back
    // the operations queued after it.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view scenePath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::int32_t buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Queues the unload of a scene: its objects are destroyed (disable, then destroy hooks), "scene
    // unloaded" runs, and when it was active the first remaining loaded scene becomes active.
    // ArgumentException for a scene that does not exist or the persistent scene.
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view scenePath);

    // ---- queries ----
    // The scenes in load order, including those queued to load (not yet loaded) and excluding the
    // persistent scene.
    static std::int32_t SceneCount();
    // ArgumentOutOfRangeException outside 0 … SceneCount() - 1.
    static Scene GetSceneAt(std::int32_t index);
    // The "none" scene when there is no such scene.
    static Scene GetSceneByPath(std::string_view scenePath);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneByBuildIndex(std::int32_t buildIndex);
    static Scene GetActiveScene();
    // False (nothing changes) for a scene that does not exist, is not loaded yet or is the persistent one.
    static bool SetActiveScene(Scene scene);
    // The scene of the objects kept across scene changes (KeepAcrossScenes).
    static Scene PersistentScene();

    // ---- notifications ----
    // After a scene's objects have woken, with the mode it was loaded in.
    static SceneLoadedList& SceneLoaded();
    // After a scene's objects were destroyed. During the notification the scene still answers Name() and
    // Path() (IsLoaded() is false); afterwards it no longer exists.
    static SceneUnloadedList& SceneUnloaded();
    // Whenever the active scene changes. A load notifies once, after its objects have woken (in single mode
    // from the old active scene, which is gone by then, to the new one).
    static ActiveSceneChangedList& ActiveSceneChanged();

    // The scene name of a scene path: the file name without ".scene.json" ("Level1").
    static std::string SceneNameOf(std::string_view scenePath);
};

} // namespace engine
