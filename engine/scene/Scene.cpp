// Scene values and the scene registry of a World.
#include "engine/scene/Scene.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {

// Process-wide, so a scene value from an engine that is gone never names a scene of a new one.
std::int32_t nextSceneHandle = 1;

// Only roots are listed in SceneData::roots, but each object of a tree carries its own scene
// pointer, so a change of scene has to walk all descendants. The setter comes from the caller
// because a lambda written inside a SceneRegistry member has that member's access to `scene_`.
void AssignScene(GameObject& object, detail::SceneData* scene,
                 void (*assign)(GameObject&, detail::SceneData*)) {
    assign(object, scene);
    for (Transform* child : object.GetTransform()->Children()) {
        AssignScene(*child->GetGameObject(), scene, assign);
    }
}

} // namespace

// ---- Scene ---------------------------------------------------------------------------------------------

detail::SceneData* Scene::Data() const {
    // Every accessor looks the handle up again instead of keeping a pointer, so a Scene value may
    // outlive its scene or the whole World. Handle 0 means "none" and is never given out, as the
    // counter starts at 1.
    World* world = World::TryCurrent();
    return world != nullptr && handle_ != 0 ? world->Scenes().Find(handle_) : nullptr;
}

bool Scene::IsValid() const {
    return Data() != nullptr;
}

std::string Scene::Name() const {
    const auto* data = Data();
    return data != nullptr ? data->name : std::string();
}

std::string Scene::Path() const {
    const auto* data = Data();
    return data != nullptr ? data->path : std::string();
}

std::int32_t Scene::BuildIndex() const {
    const auto* data = Data();
    return data != nullptr ? data->buildIndex : -1;
}

bool Scene::IsLoaded() const {
    const auto* data = Data();
    return data != nullptr && data->loaded;
}

bool Scene::IsPersistent() const {
    const auto* data = Data();
    return data != nullptr && data->persistent;
}

std::size_t Scene::RootCount() const {
    const auto* data = Data();
    return data != nullptr ? data->roots.size() : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    GetRootGameObjects(out);
    return out;
}

// Appends to `out` without clearing it. The pointers are copied, so a caller can destroy or move
// roots while it walks the result.
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    if (const auto* data = Data()) {
        out.insert(out.end(), data->roots.begin(), data->roots.end());
    }
}

std::string Scene::ToString() const {
    const auto* data = Data();
    return data != nullptr ? data->name : std::string("(none)");
}

// ---- SceneRegistry -------------------------------------------------------------------------------------

SceneRegistry::SceneRegistry() : persistent_(std::make_unique<detail::SceneData>()) {
    // The persistent scene takes a handle from the same counter but stays out of `scenes_`. That
    // is why the counts, the FindBy lookups and DestroyAllScenes pass it over, while Find tests
    // for it first.
    persistent_->handle = nextSceneHandle++;
    persistent_->name = "Persistent";
    persistent_->persistent = true;
}

SceneRegistry::~SceneRegistry() = default;

SceneRegistry& SceneRegistry::Current() {
    return World::Current().Scenes();
}

detail::SceneData* SceneRegistry::Find(std::int32_t handle) const {
    if (handle == persistent_->handle) {
        return persistent_.get();
    }
    for (const auto& scene : scenes_) {
        if (scene->handle == handle) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene SceneRegistry::CreateScene(std::string name, std::string path, std::int32_t buildIndex, bool loaded) {
    auto data = std::make_unique<detail::SceneData>();
    data->handle = nextSceneHandle++;
    data->name = std::move(name);
    data->path = std::move(path);
    data->buildIndex = buildIndex;
    data->loaded = loaded;
    // The handle has to be read before the next line moves `data` away.
    const Scene scene(data->handle);
    scenes_.push_back(std::move(data));
    // A scene made with `loaded` false never becomes active here. A queued load relies on this:
    // its scene exists from the request on, but new objects keep going elsewhere until the file is
    // read.
    if (Find(activeHandle_) == nullptr && loaded) {
        ChangeActive(scene.Handle());
    }
    return scene;
}

// Only the flag changes: the objects and the active scene stay as they are.
void SceneRegistry::SetLoaded(Scene scene, bool loaded) {
    detail::SceneData* data = Find(scene.Handle());
    if (data == nullptr || data->persistent) {
        throw ArgumentException("SetLoaded needs a loaded scene other than the persistent one.", "scene");
    }
    data->loaded = loaded;
}

void SceneRegistry::DestroyScene(Scene scene) {
    detail::SceneData* data = Find(scene.Handle());
    if (data == nullptr) {
        return;
    }
    if (data->persistent) {
        throw ArgumentException("The scene of the objects kept across scene changes cannot be destroyed.",
                                "scene");
    }
    // With the flag down SetActiveScene refuses this scene, so a destroy hook cannot make it
    // active again.
    data->loaded = false;
    // Pick the next active scene first, so objects made by destroy hooks do not land in this one.
    if (activeHandle_ == data->handle) {
        // Stays 0 when no other loaded scene is left; the next call of SceneForNewObjects then
        // makes an "Untitled" one. With scenes 2 (active), 3 (not loaded) and 4 (loaded),
        // destroying 2 activates 4.
        std::int32_t next = 0;
        for (const auto& other : scenes_) {
            if (other.get() != data && other->loaded) {
                next = other->handle;
                break;
            }
        }
        ChangeActive(next);
    }
    DestroyRoots(*data);
    // Searched for only now, because the destroy hooks may have added or removed scenes and so
    // shifted the positions.
    const auto it = std::find_if(scenes_.begin(), scenes_.end(),
                                 [data](const auto& entry) { return entry.get() == data; });
    if (it != scenes_.end()) {
        scenes_.erase(it);
    }
}

void SceneRegistry::DestroyAllScenes() {
    // Starts again from the front each time instead of iterating, since destroy hooks can change
    // the list; scenes they add are destroyed too.
    while (!scenes_.empty()) {
        DestroyScene(Scene(scenes_.front()->handle));
    }
}

void SceneRegistry::DestroyPersistentObjects() {
    DestroyRoots(*persistent_);
}

void SceneRegistry::DestroyRoots(detail::SceneData& data) {
    std::vector<GameObject*> roots;
    // Works in passes over a copy, because destroying objects changes `data.roots` and hooks can
    // add new roots. If destroying A creates C, the first pass takes A and B, the second takes C,
    // and the third finds nothing and ends the loop.
    for (bool progressed = true; progressed;) {
        progressed = false;
        roots.assign(data.roots.begin(), data.roots.end());
        for (GameObject* root : roots) {
            const Ref<GameObject> ref(root);
            // An earlier hook of the same pass may have destroyed this root, begun to destroy it
            // or moved it to another scene; such roots are skipped and do not count as progress.
            if (ref && !root->destroying_ && root->scene_ == &data) {
                DestroyImmediate(root);
                progressed = true;
            }
        }
    }
    // Roots still here are being destroyed by a hook further up the stack: they finish without the scene.
    for (GameObject* root : data.roots) {
        // DestroyScene frees the SceneData soon after this, so no object may keep pointing to it.
        AssignScene(*root, nullptr, [](GameObject& o, detail::SceneData* s) { o.scene_ = s; });
    }
    data.roots.clear();
}

Scene SceneRegistry::GetLoadedAt(std::size_t index) const {
    if (index >= scenes_.size()) {
        throw ArgumentOutOfRangeException("Scene index " + std::to_string(index) + " is out of range: " +
                                              std::to_string(scenes_.size()) + " scenes are loaded.",
                                          "index");
    }
    return Scene(scenes_[index]->handle);
}

// Lists every entry of the registry, including scenes whose load is still queued. Callers that
// need finished scenes must test IsLoaded as well. The result is a copy, so scenes may be
// destroyed while walking it.
std::vector<Scene> SceneRegistry::LoadedScenes() const {
    std::vector<Scene> out;
    out.reserve(scenes_.size());
    for (const auto& scene : scenes_) {
        out.emplace_back(scene->handle);
    }
    return out;
}

std::vector<Scene> SceneRegistry::AllScenes() const {
    std::vector<Scene> out = LoadedScenes();
    out.emplace_back(persistent_->handle);
    return out;
}

bool SceneRegistry::SetActiveScene(Scene scene) {
    const detail::SceneData* data = Find(scene.Handle());
    if (data == nullptr || data->persistent || !data->loaded) {
        return false;
    }
    ChangeActive(data->handle);
    return true;
}

void SceneRegistry::ChangeActive(std::int32_t handle) {
    if (handle == activeHandle_) {
        return;
    }
    const Scene previous(activeHandle_);
    // Stored before the hook runs, so a hook that asks for the active scene gets the new one.
    // `previous` may name a scene that is gone, and `handle` may be 0.
    activeHandle_ = handle;
    if (activeChanged_) {
        activeChanged_(previous, Scene(handle));
    }
}

Scene SceneRegistry::FindByPath(std::string_view path) const {
    for (const auto& scene : scenes_) {
        if (scene->path == path) {
            return Scene(scene->handle);
        }
    }
    return {};
}

Scene SceneRegistry::FindByName(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->name == name) {
            return Scene(scene->handle);
        }
    }
    return {};
}

// Scenes outside the build list all have index -1, so asking for -1 gives the first of them.
Scene SceneRegistry::FindByBuildIndex(std::int32_t buildIndex) const {
    for (const auto& scene : scenes_) {
        if (scene->buildIndex == buildIndex) {
            return Scene(scene->handle);
        }
    }
    return {};
}

Scene SceneRegistry::SceneForNewObjects() {
    if (Find(activeHandle_) != nullptr) {
        return Scene(activeHandle_);
    }
    const Scene scene = CreateScene("Untitled");
    // CreateScene has already activated the new scene, as there was no active one, so this returns
    // at once unless the hook chose another scene in between.
    ChangeActive(scene.Handle());
    return scene;
}

void SceneRegistry::MoveGameObjectToScene(GameObject* object, Scene scene) {
    if (object == nullptr || !object->Alive()) {
        throw ArgumentNullException("Cannot move a null or destroyed object to another scene.", "object");
    }
    if (object->GetTransform()->Parent() != nullptr) {
        throw ArgumentException(
            "\"" + object->Name() + "\" is not a root object: only roots move between scenes.", "object");
    }
    // All checks come before the first change, so a call that throws leaves both scenes as they
    // were.
    detail::SceneData* target = Find(scene.Handle());
    if (target == nullptr) {
        throw ArgumentException("Cannot move \"" + object->Name() + "\" into a scene that does not exist.",
                                "scene");
    }
    detail::SceneData* source = object->scene_;
    // Leaving early keeps the root's place in the order; a real move puts it last in the target.
    if (source == target) {
        return;
    }
    // An object can be without a scene, as DestroyRoots shows when it clears the pointer.
    if (source != nullptr) {
        source->roots.erase(std::remove(source->roots.begin(), source->roots.end(), object),
                            source->roots.end());
    }
    target->roots.push_back(object);
    AssignScene(*object, target, [](GameObject& o, detail::SceneData* s) { o.scene_ = s; });
}

void SceneRegistry::SetActiveSceneChangedHook(std::function<void(Scene previous, Scene next)> hook) {
    activeChanged_ = std::move(hook);
}

void KeepAcrossScenes(GameObject* object) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    SceneRegistry& scenes = SceneRegistry::Current();
    // Only roots can be moved, so a child is replaced by the root of its tree, and its parents and
    // siblings are kept with it.
    scenes.MoveGameObjectToScene(object->GetTransform()->Root()->GetGameObject(), scenes.PersistentScene());
}

} // namespace engine
