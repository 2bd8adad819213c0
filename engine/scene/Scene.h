// Scenes as containers of root game objects, and the registry of the scenes of the running engine:
// the loaded scenes in order, the active scene (new objects go into it) and the scene of the objects
// kept across scene changes. Loading scenes from files is SceneManager's job; this is what it builds on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
struct SceneData {
    std::int32_t handle = 0;
    std::string name;
    std::string path;
    std::int32_t buildIndex = -1;
    bool loaded = true;
    bool persistent = false;
    std::vector<GameObject*> roots; // in order; the objects are owned by the object store
};
} // namespace detail

// A scene value: a handle into the registry of the running engine. The default value stands for "none".
// Accessors of a scene that no longer exists return empty values.
class Scene {
public:
    constexpr Scene() noexcept = default;
    // The scene of a handle (engine code; Handle() gives it back).
    constexpr explicit Scene(std::int32_t handle) noexcept : handle_(handle) {}

    // The scene exists in the current engine.
    bool IsValid() const;
    std::int32_t Handle() const noexcept { return handle_; }
    // Empty for an invalid scene.
    std::string Name() const;
    std::string Path() const;
    std::int32_t BuildIndex() const;
    bool IsLoaded() const;
    // The scene of the objects kept across scene changes.
    bool IsPersistent() const;

    std::size_t RootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    void GetRootGameObjects(std::vector<GameObject*>& out) const;

    // "name" (or "(none)"), for log lines.
    std::string ToString() const;

    friend bool operator==(const Scene&, const Scene&) noexcept = default;

    // The data behind the handle, or null (engine code).
    detail::SceneData* Data() const;

private:
    std::int32_t handle_ = 0;
};

class SceneRegistry {
public:
    SceneRegistry();
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // The registry of the running engine (throws InvalidOperationException without a Host).
    static SceneRegistry& Current();

    // A new empty scene, appended to the loaded scenes. The first scene made becomes the active one.
    Scene CreateScene(std::string name, std::string path = {}, std::int32_t buildIndex = -1,
                      bool loaded = true);
    void SetLoaded(Scene scene, bool loaded);
    // Destroys every object of the scene now (disable then destroy hooks) and removes the scene. When it
    // was the active scene, the first remaining loaded scene becomes active. The persistent scene cannot
    // be destroyed (its objects go at shut-down).
    void DestroyScene(Scene scene);
    // Destroys every scene except the persistent one.
    void DestroyAllScenes();
    // Destroys the objects kept across scene changes (at shut-down).
    void DestroyPersistentObjects();

    std::size_t LoadedCount() const { return scenes_.size(); }
    // The loaded scenes in load order, without the persistent scene (throws when out of range).
    Scene GetLoadedAt(std::size_t index) const;
    std::vector<Scene> LoadedScenes() const;
    // Loaded scenes, then the persistent scene: every scene whose objects exist.
    std::vector<Scene> AllScenes() const;

    Scene ActiveScene() const { return Scene(activeHandle_); }
    // False (and nothing changes) for an invalid, unloaded or persistent scene; true otherwise, also when
    // the scene already is the active one.
    bool SetActiveScene(Scene scene);
    Scene PersistentScene() const { return Scene(persistent_->handle); }

    Scene FindByPath(std::string_view path) const;
    Scene FindByName(std::string_view name) const;
    Scene FindByBuildIndex(std::int32_t buildIndex) const;

    // The scene new objects go into: the active scene, or a new "Untitled" scene when there is none.
    Scene SceneForNewObjects();
    // Moves a root object (and its tree) into another scene; throws for a child object or a bad scene.
    void MoveGameObjectToScene(GameObject* object, Scene scene);

    // Called whenever the active scene changes (also when the registry picks a new one), with the
    // previous and the new scene. One hook, for SceneManager's notification.
    void SetActiveSceneChangedHook(std::function<void(Scene previous, Scene next)> hook);

    detail::SceneData* Find(std::int32_t handle) const;

private:
    void ChangeActive(std::int32_t handle);
    void DestroyRoots(detail::SceneData& data);

    std::vector<std::unique_ptr<detail::SceneData>> scenes_;
    std::unique_ptr<detail::SceneData> persistent_;
    std::int32_t activeHandle_ = 0;
    std::function<void(Scene, Scene)> activeChanged_;
};

// Moves the root of the object's tree into the persistent scene: the whole tree survives the scene
// changes and is destroyed at shut-down.
void KeepAcrossScenes(GameObject* object);

} // namespace engine
