// GameObject: a named node of a scene with a Transform (always present, always first) and an ordered list
// of components it owns. Activation, layer, tag and the component queries live here.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Transform;
class World;
class GameObject;

namespace detail {
void ForEachSceneObject(bool includeInactive, bool (*visit)(GameObject&, void*), void* context);
void ForEachStoreObject(bool (*visit)(Object&, void*), void* context);
} // namespace detail

class GameObject final : public Object {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    GameObject(PassKey, std::string name);
    ~GameObject() override;

    // A new active object with a Transform. It goes under `parent` (and into its scene) when given,
    // otherwise it becomes a root of the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A new root object of a given scene (for scene loading).
    static GameObject* CreateInScene(std::string name, Scene scene);
    // A new root object in no scene (the objects of a template asset): scene queries and scene unloads do
    // not reach it, and its owner destroys it. Like any object it wakes when active, so a template keeps
    // its root inactive.
    static GameObject* CreateDetached(std::string name);
    // The first object of that name that is active in the hierarchy, over all scenes; null if none.
    static GameObject* Find(std::string_view name);

    // Never null.
    Transform* GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Deactivating runs the disable hooks of the tree's running components and stops their routines;
    // activating wakes and enables them (see Component.h).
    void SetActive(bool active);

    std::int32_t Layer() const { return layer_; }
    // 0 … 31.
    void SetLayer(std::int32_t layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Scene GetScene() const;

    // Makes a component and adds it at the end. It wakes (and is enabled) at once when the object is
    // active, at Commit inside a creation batch, or at the object's first activation. A component type
    // derived from Transform replaces the object's Transform, keeping its pose, parent and children.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Adds an existing component (type registry factories, cloning).
    Component* AddComponent(std::unique_ptr<Component> component);

    // Queries: dynamic_cast over the components in order; alive components only (components waiting for
    // the end-of-frame destruction are still found).
    template <typename T> T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <typename T> bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                out.push_back(match);
            }
        }
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents<T>(out);
        return out;
    }
    // This object first, then its descendants depth-first. Objects not active in the hierarchy are
    // skipped unless includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& object) {
            object.GetComponents<T>(out);
            return true;
        });
        return out;
    }
    // This object first, then its parents up to the root.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const {
        T* found = nullptr;
        VisitParents(includeInactive, [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitParents(includeInactive, [&](const GameObject& object) {
            object.GetComponents<T>(out);
            return true;
        });
        return out;
    }

    std::size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const { return components_.at(index).get(); }

    // Engine state, for the loader and cloner.
    bool InCreationBatch() const { return inBatch_; }

private:
    friend class Lifecycle;
    friend class Transform;
    friend class SceneRegistry;
    friend class ObjectStore;
    friend void detail::ForEachSceneObject(bool, bool (*)(GameObject&, void*), void*);

    static GameObject* Make(World& world, std::string name);

    // Calls visit on this object and its descendants (depth-first) until it returns false.
    template <typename F> void VisitTree(bool includeInactive, F&& visit) const {
        VisitTreeImpl(includeInactive, &CallVisitor<F>, &visit);
    }
    template <typename F> void VisitParents(bool includeInactive, F&& visit) const {
        VisitParentsImpl(includeInactive, &CallVisitor<F>, &visit);
    }
    using Visitor = bool (*)(const GameObject&, void*);
    template <typename F> static bool CallVisitor(const GameObject& object, void* context) {
        return (*static_cast<std::remove_reference_t<F>*>(context))(object);
    }
    bool VisitTreeImpl(bool includeInactive, Visitor visit, void* context) const;
    void VisitParentsImpl(bool includeInactive, Visitor visit, void* context) const;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    detail::SceneData* scene_ = nullptr;
    std::string tag_ = "Untagged";
    std::int32_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool inBatch_ = false;
    bool destroying_ = false;
};

// Every object of type T (a component type, GameObject, or another Object type such as a data asset)
// in all loaded scenes and the persistent scene, in hierarchy order; for other Object types, every
// such object the object store owns. Inactive objects' components only with includeInactive.
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T> T* FindObjectOfType(bool includeInactive = false);

template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    if constexpr (std::is_base_of_v<Component, T>) {
        auto visit = [](GameObject& object, void* context) {
            object.GetComponents<T>(*static_cast<std::vector<T*>*>(context));
            return true;
        };
        detail::ForEachSceneObject(includeInactive, visit, &out);
    } else if constexpr (std::is_same_v<GameObject, T>) {
        auto visit = [](GameObject& object, void* context) {
            static_cast<std::vector<T*>*>(context)->push_back(&object);
            return true;
        };
        detail::ForEachSceneObject(includeInactive, visit, &out);
    } else {
        auto visit = [](Object& object, void* context) {
            if (auto* match = dynamic_cast<T*>(&object)) {
                static_cast<std::vector<T*>*>(context)->push_back(match);
            }
            return true;
        };
        detail::ForEachStoreObject(visit, &out);
    }
    return out;
}

template <typename T> T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    if constexpr (std::is_base_of_v<Component, T> || std::is_same_v<GameObject, T>) {
        struct Search {
            T* found = nullptr;
        } search;
        auto visit = [](GameObject& object, void* context) {
            auto* s = static_cast<Search*>(context);
            if constexpr (std::is_same_v<GameObject, T>) {
                s->found = &object;
            } else {
                s->found = object.GetComponent<T>();
            }
            return s->found == nullptr;
        };
        detail::ForEachSceneObject(includeInactive, visit, &search);
        found = search.found;
    } else {
        const auto all = FindObjectsOfType<T>(includeInactive);
        found = all.empty() ? nullptr : all.front();
    }
    return found;
}

} // namespace engine
