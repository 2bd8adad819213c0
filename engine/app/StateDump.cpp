// Capturing the state dump.
#include "engine/app/StateDump.h"

#include <exception>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Builds the JSON dump on request. Capture reads the clock and walks the object tree of each scene
// recursively, then runs the registered section functions and stores their results by name. The
// sections sit in one process-wide map behind a mutex, shared by adding, removing and capturing.
// The map is ordered, so sections run in the order of their names.
struct Sections {
    std::mutex mutex;
    std::map<std::string, std::function<Json()>> byName;
};

// The function-local static is built on the first call, so code that adds a section during static
// initialisation finds a constructed map.
Sections& AllSections() {
    static Sections sections;
    return sections;
}

// Recurses once per level of the hierarchy. A leaf object gets no "children" key at all, while
// "components" is present even when the list is empty.
Json ObjectTree(const GameObject& object) {
    Json node = Json::object();
    node["name"] = object.Name();
    node["active"] = object.ActiveSelf();
    Json components = Json::array();
    for (const Component* component : object.GetComponents<Component>()) {
        components.push_back(component->TypeName());
    }
    node["components"] = std::move(components);
    const Transform* transform = object.GetTransform();
    if (transform->ChildCount() > 0) {
        Json children = Json::array();
        for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
            children.push_back(ObjectTree(*transform->GetChild(i)->GetGameObject()));
        }
        node["children"] = std::move(children);
    }
    return node;
}

Json SceneTree(const Scene& scene, bool active) {
    Json node = Json::object();
    node["name"] = scene.Name();
    node["path"] = scene.Path();
    node["buildIndex"] = scene.BuildIndex();
    node["loaded"] = scene.IsLoaded();
    node["active"] = active;
    Json objects = Json::array();
    for (const GameObject* root : scene.GetRootGameObjects()) {
        objects.push_back(ObjectTree(*root));
    }
    node["objects"] = std::move(objects);
    return node;
}

} // namespace

Json StateDump::Capture() {
    Json dump = Json::object();
    Json time = Json::object();
    Json scenes = Json::array();
    Json persistent = Json::object();
    // The clock and the scene manager are read only while a Host exists; otherwise the empty
    // values built above go into the dump, so its keys stay the same.
    if (Host::TryCurrent() != nullptr) {
        time["frameCount"] = Time::FrameCount();
        time["time"] = Time::TimeSinceStartAsDouble();
        time["unscaledTime"] = Time::UnscaledTimeSinceStartAsDouble();
        time["realtime"] = Time::RealtimeSinceStartupAsDouble();
        time["timeScale"] = Time::TimeScale();
        const Scene active = SceneManager::GetActiveScene();
        for (std::int32_t i = 0; i < SceneManager::SceneCount(); ++i) {
            const Scene scene = SceneManager::GetSceneAt(i);
            scenes.push_back(SceneTree(scene, scene == active));
        }
        // The persistent scene is reported apart from the list and with active set to false,
        // whatever the active scene is.
        persistent = SceneTree(SceneManager::PersistentScene(), false);
    }
    dump["time"] = std::move(time);
    dump["scenes"] = std::move(scenes);
    dump["persistent"] = std::move(persistent);

    std::map<std::string, std::function<Json()>> sections;
    {
        // The map is copied under the lock and the functions run after it is released. A section
        // that calls AddSection or RemoveSection would otherwise lock the same non-recursive mutex
        // twice.
        Sections& all = AllSections();
        std::lock_guard lock(all.mutex);
        sections = all.byName;
    }
    Json parts = Json::object();
    for (const auto& [name, section] : sections) {
        try {
            parts[name] = section();
        } catch (const std::exception& error) {
            // One failing section costs only its own entry; the loop goes on with the next name.
            parts[name] = Json{{"error", error.what()}};
        }
    }
    dump["sections"] = std::move(parts);
    return dump;
}

void StateDump::AddSection(const std::string& name, std::function<Json()> section) {
    Sections& all = AllSections();
    std::lock_guard lock(all.mutex);
    all.byName[name] = std::move(section);
}

void StateDump::RemoveSection(const std::string& name) {
    Sections& all = AllSections();
    std::lock_guard lock(all.mutex);
    all.byName.erase(name);
}

} // namespace engine
